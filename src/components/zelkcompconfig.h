/*
 * Groups the library's settings into one small struct per area, all held by value in
 * TZelkCompConfig, so a freshly built record already carries the in-class defaults. Some texts,
 * such as the keyword list, the help folder and the default sort path, stay empty until
 * SetConfigDefaults fills them. Events are std::function members that are empty until assigned,
 * and the dispatch methods test them before calling. Code should reach the shared record through
 * GlobalCfg, which calls the library's start-up before returning it.
 */
#pragma once
// The library-wide configuration record, the enumerations and event types that
// several library units declare against, and the small dispatch routines.
#include "components/tcolor.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>

// Forward declarations are enough because this header names these types only through pointers,
// references and QPointer. Code that uses their members has to include their own headers.
class QWidget;
class TrCustomGlyphs;
class TPropSaveFile;
class TrHTMLHint;
namespace db {
class DataSet;
class Field;
} // namespace db

enum TFrameType { ft3D, ftSingleLine, ftDoubleLine, ftNone };
enum TGradientType { gtNone, gtVertical, gtHorizontal };
enum TActionAfter { aaNone, aaShow, aaPrint };
enum TDateTimePickerAction { dpaSetDate, dpaGetDate, dpaShow, dpaHide };
enum TGridLookStyles {
    grs_Default,
    grsBlueOffice,
    grsBlueNavy,
    grsBlueVista,
    grsSilverLight,
    grsSilverDark,
    grsSilverMonochrome,
    grsBlackOffice,
    grsOlive,
    grsYellow,
    grsOrange,
    grsGreen,
    grsBrown,
    grsKhaki
};
enum TGlyphLookStyles { glsStandard, glsFlatBlack, glsFlatGray };
enum TrLinkType { ltNone, ltUserDefined, ltHTTP, ltMailTo };
enum TrDataBarText { dbtValue, dbtPercent, dbtNothing };
enum TrStatusBarType { sbtProgressBar, sbtDots, sbtCircles, sbtEllipses, sbtSignalStrength, sbtPie };
enum TGridDrawingStyle { gdsClassic, gdsThemed, gdsGradient };

// Options of the library's file dialogs.
enum TOpenOption { ofNoChangeDir = 1, ofFileMustExist = 2, ofEnableSizing = 4, ofOverwritePrompt = 8 };

using TZelkCompGeneralEvent =
    std::function<void(QObject* sender, int eventId, QObject* param1, QObject* param2, QVariant& value)>;
using TChangeScaleEvent = std::function<void(int m, int d, bool isDpiChange, double scaleRatio)>;
using TAnchorClickEvent = std::function<void(QObject* sender, const QString& linkName)>;
using TGetParameter = std::function<void(QObject* sender, QString& paramStr)>;
using TProcOnHelp = std::function<void(QWidget* form, int helpContext)>;
using TNotifyEvent = std::function<void(QObject* sender)>;
using TLoadFieldsPropsProc = std::function<void(db::DataSet* ds)>;

struct TPropSaveCfg {
    QString Suffix_BlockSaveItems = QStringLiteral("_nostore");
    QString FieldList_UseNewWidth;
    bool Grids_UseGlobalSetting = false;
};

struct TrGroupBoxCfg {
    TColor DefaultCaptionColor = rgbColor(128, 128, 128);
    TColor DefaultFontColor = clWhite;
    int DefaultCaptionHeight = 14;
    // SetConfigDefaults assigns this colour again, so a default changed only here does not survive
    // that call.
    TColor DefaultBkColor = clBtnFace;
    bool UseSimpleTabColor = false;
};

struct TrDBComponentsCfg {
    // Also set in SetConfigDefaults; change both places together.
    bool JPGAsDefault = true;
    bool VisibilityFromField_AutoHide = false;
    bool VisibilityFromField_AutoShow = false;
    bool ReloadItemsShowCursor = false;
    int RequeryCursorType = -17; // SQL-wait cursor
    // Asked when a data-aware control is left with its required field empty;
    // canExit false keeps the focus in the control.
    std::function<void(QObject* sender, const db::Field& field, bool& canExit)> ExitControlEvent;
    // True when the control may be left (the focus goes back to it when not).
    bool DoExitControl(QWidget* sender, const db::Field& field) const;
};

struct TrDBGridCfg {
    TGridDrawingStyle DefaultDrawingStyle = gdsThemed;
    TGridLookStyles DefaultGridLookStyle = grs_Default;
    TGlyphLookStyles DefaultGlyphLookStyle = glsStandard;
    bool FilterListUseColumnAlignment = true;
    bool FilterListBoldSelectAll = true;
    bool FilterMultiFieldForcedOn = false;
    QString CellSingleLineEOLSeparator = QStringLiteral(" | ");
};

struct TrDBToolCfg {
    QString SQLScript_StringFieldQuotes = QStringLiteral("'");
    // GO is the batch separator known from SQL Server tools, not an SQL statement, so it belongs
    // between commands and not inside one.
    QString SQLScript_CommandSeparator = QStringLiteral("GO");
    QString SQLScript_BooleanTrueValue = QStringLiteral("1");
    QString SQLScript_BooleanFalseValue = QStringLiteral("0");
    // Comma-separated words without spaces. Empty until SetConfigDefaults copies the list in, so a
    // TrDBToolCfg built on its own does not recognise even SELECT.
    QString SQLScript_ReservedKeywords;
    // TOpenOption bits kept in a plain int: 1 | 2 | 4 = 7. ofOverwritePrompt (8) is not among them
    // and has to be added with | where it is wanted.
    int FileDialog_Options = ofNoChangeDir | ofFileMustExist | ofEnableSizing;
    TNotifyEvent FileDialog_InitDialogEvent;
    QString rDlg_DefaultFont = QStringLiteral("Tahoma");
    int rDlg_DefaultSize = 8;
    TAnchorClickEvent rDlg_AnchorClick;
    TGridDrawingStyle rDlg_GridDrawingStyle = gdsGradient;
    bool rDlg_BlockStoringGridFields = false;
    QString rpictool_LastFileName;
    bool BlobField_ftBlobAsMemo = true;

    // True when s followed by "," occurs in the keyword list followed by ","
    // (any case); a fragment of a keyword therefore also counts.
    bool IsReservedKeyword(const QString& s) const;
};

struct TrDBFieldDefaultsCfg {
    QString DefaultFloatDisplayFormat = QStringLiteral("# ### ##0.00");
    QString DefaultFloatEditFormat = QStringLiteral("0.00");
    QString DefaultBoolDisplayFormat = QStringLiteral("Yes;No");
    QString DefaultDateTimeDisplayFormat;
    QString DefaultTimeDisplayFormat = QStringLiteral("h:nn");
    TLoadFieldsPropsProc LoadFieldsPropsProc;
    // Not owned: the record never deletes the list, and resetting the record only sets this back
    // to null. Whoever assigns it must keep the list alive while it is set here.
    QStringList* InternalSQLLog = nullptr;
    QString InternalLogSeparator = QStringLiteral(";");
};

struct TrDBFieldsCfg {
    TNotifyEvent OnSetDefaultGridColumns;
    bool SetFixedCol = false;
};

struct TrDBFilterCfg {
    QChar FilterWildCardChar = u'*';
    // % is the any-length wildcard of SQL's LIKE, while the filter side has its own character: the
    // same pattern is A* there and A% in SQL.
    QChar SQLWildCardChar = u'%';
    QString FilterLikeOperator = QStringLiteral("LIKE");
    QString SQLLikeOperator = QStringLiteral("LIKE");
    QString NullEqualStr = QStringLiteral("=");
    QString DateFormat;
    // Ordered so that a bool can serve as the index: [0] is the text for false, [1] the text for
    // true.
    std::array<QString, 2> BooleanString = {QStringLiteral("false"), QStringLiteral("true")};
    // Start and stop are separate settings because brackets differ at each end, as in [name]. For
    // a server that quotes with one character, set both to it.
    QChar TableQuoteStart = u'[', TableQuoteStop = u']';
    QChar FieldQuoteStart = u'[', FieldQuoteStop = u']';
    bool ShowDelQuotes = false;
    bool ShowCaseSensitive = true;
    bool HideFieldNames = false;
    QChar DecimalSeparator = u'.';
};

// The last search text and options live beside the settings, so SetConfigDefaults puts them back
// to these initial values too.
struct TrDBFindCfg {
    bool ShowDelQuotes = false;
    TNotifyEvent OnFoundEvent;
    int LastOptIndex = 2;
    bool LastCaseSens = false;
    QString LastFindStr;
};

struct TrDBGridPropsCfg {
    bool HideCellParams = false, HideTitleFilterBtn = false, HideGridStyles = false;
};

struct TrDBExportCfg {
    bool UseDisableControl = true;
};

struct TrDBPrintCfg {
    QString PrintData_Dir;
};

struct TrDBPrintDirectCfg {
    int HMarginMM = 20, VMarginMM = 20;
    double LineSpaceRatio = 0.2;
    int PreviewMaxWidth = 1600;
    bool BooleanAsCheckBox = true;
};

struct TrDBSortCfg {
    bool SortFieldList = true;
    QString DefaultPath;
};

struct TRTFRepDlgCfg {
    int LastLangVerIndex = -1;
    bool ExportExcelNoFileName = true;
};

// Must stay assignable as a whole, because SetConfigDefaults resets it by assigning a fresh
// record. A new settings struct needs a member here and in-class initialisers, or the reset leaves
// its plain values undefined.
struct TZelkCompConfig {
    // References are guarded: a component that goes away clears itself here.
    QPointer<TrCustomGlyphs> Global_CustomGlyphs;
    // The QPointer members do not own their objects: resetting the record forgets the components
    // without deleting them.
    QPointer<TPropSaveFile> Global_PropSaveFile;
    TProcOnHelp Global_ProcOnHelp;
    QString Global_HelpDirectory;
    QPointer<TrHTMLHint> Global_HTMLHintComponent;
    // The hint picture is the global hint component's HintImage:
    // TrHTMLHint::globalHintPicture().
    TZelkCompGeneralEvent Global_OnZelkCompGeneralEvent;

    TPropSaveCfg PropSaveCfg;
    TrGroupBoxCfg rGroupBoxCfg;
    TrDBComponentsCfg rDBComponentsCfg;
    TrDBGridCfg rDBGridCfg;
    TrDBToolCfg rDBToolCfg;
    TrDBFieldDefaultsCfg rDBFieldDefaultsCfg;
    TrDBFieldsCfg rDBFieldsCfg;
    TrDBFilterCfg rDBFilterCfg;
    TrDBFindCfg rDBFindCfg;
    TrDBGridPropsCfg rDBGridPropsCfg;
    TrDBExportCfg rDBExportCfg;
    TrDBPrintCfg rDBPrintCfg;
    TrDBPrintDirectCfg rDBPrintDirectCfg;
    TrDBSortCfg rDBSortCfg;
    TRTFRepDlgCfg RTFRepDlgCfg;

    void DoProcOnHelp(QWidget* form, int helpContext) const;
    // value goes to the handler by reference, so an answer can come back in it. With no handler
    // assigned it keeps what the caller put in, so set a sensible value before the call.
    void DoZelkCompGeneralEvent(QObject* sender, int eventId, QObject* param1, QObject* param2,
                                QVariant& value) const;
    // Sends null for both parameters and a local value of 0. What a handler writes into that value
    // is lost, so use the full form when an answer is needed.
    void DoZelkCompGeneralEventSimple(QObject* sender, int eventId) const;
};

// Fills a record with the defaults (the first start-up step of the library).
void SetConfigDefaults(TZelkCompConfig& cfg);
// The program's one configuration record; the library's start-up fills it on
// first use.
TZelkCompConfig& GlobalCfg();
