/*
 * Keeps the library's one shared configuration record, fills it with defaults, and passes library
 * events on to handlers stored in it. GlobalCfg hands out the record and SetConfigDefaults resets
 * it. The dispatch methods call a handler when one is assigned and otherwise carry on without it.
 * Since the reset replaces the whole record, handlers must be assigned after it, not before.
 */
#include "components/zelkcompconfig.h"

#include "components/libstartup.h"
#include "components/rtools.h"
#include "platform/db/dataset.h"

#include <QWidget>

namespace {

// No spaces around the commas, even where one literal joins the next: IsReservedKeyword looks for
// a word plus its comma. The last word has none because the search adds it.
const char kReservedKeywords[] =
    "ADD,ALL,ALTER,AND,ANY,AS,ASC,AUTHORIZATION,BACKUP,BEGIN,BETWEEN,BREAK,BROWSE,BULK,BY,CASCADE,CASE,CHECK,"
    "CHECKPOINT,CLOSE,CLUSTERED,COALESCE,COLLATE,COLUMN,COMMIT,COMPUTE,CONSTRAINT,CONTAINS,CONTAINSTABLE,"
    "CONTINUE,CONVERT,CREATE,CROSS,CURRENT,CURRENT_DATE,CURRENT_TIME,CURRENT_TIMESTAMP,CURRENT_USER,CURSOR,"
    "DATABASE,DBCC,DEALLOCATE,DECLARE,DEFAULT,DELETE,DENY,DESC,DISK,DISTINCT,DISTRIBUTED,DOUBLE,DROP,DUMP,"
    "ELSE,"
    "END,ERRLVL,ESCAPE,EXCEPT,EXEC,EXECUTE,EXISTS,EXIT,EXTERNAL,FETCH,FILE,FILLFACTOR,FOR,FOREIGN,FREETEXT,"
    "FREETEXTTABLE,FROM,FULL,FUNCTION,GOTO,GRANT,GROUP,HAVING,HOLDLOCK,IDENTITY,IDENTITY_INSERT,IDENTITYCOL,"
    "IF,"
    "IN,INDEX,INNER,INSERT,INTERSECT,INTO,IS,JOIN,KEY,KILL,LEFT,LIKE,LINENO,LOAD,MERGE,NATIONAL,NOCHECK,"
    "NONCLUSTERED,NOT,NULL,NULLIF,OF,OFF,OFFSETS,ON,OPEN,OPENDATASOURCE,OPENQUERY,OPENROWSET,OPENXML,OPTION,"
    "OR,"
    "ORDER,OUTER,OVER,PERCENT,PIVOT,PLAN,PRECISION,PRIMARY,PRINT,PROC,PROCEDURE,PUBLIC,RAISERROR,READ,"
    "READTEXT,"
    "RECONFIGURE,REFERENCES,REPLICATION,RESTORE,RESTRICT,RETURN,REVERT,REVOKE,RIGHT,ROLLBACK,ROWCOUNT,"
    "ROWGUIDCOL,RULE,SAVE,SCHEMA,SECURITYAUDIT,SELECT,SESSION_USER,SET,SETUSER,SHUTDOWN,SOME,STATISTICS,"
    "SYSTEM_USER,TABLE,TABLESAMPLE,TEXTSIZE,THEN,TO,TOP,TRAN,TRANSACTION,TRIGGER,TRUNCATE,TSEQUAL,UNION,"
    "UNIQUE,"
    "UNPIVOT,UPDATE,UPDATETEXT,USE,USER,VALUES,VARYING,VIEW,WAITFOR,WHEN,WHERE,WHILE,WITH,WRITETEXT";

} // namespace

bool TrDBToolCfg::IsReservedKeyword(const QString& s) const {
    // "select" is searched as "select," and found; "sel" becomes "sel," and is not.
    return (SQLScript_ReservedKeywords + u',').contains(s + u',', Qt::CaseInsensitive);
}

bool TrDBComponentsCfg::DoExitControl(QWidget* sender, const db::Field& field) const {
    bool canExit = true;
    // isValid() is tested before def() is read, so the order of these conditions matters.
    if (!ExitControlEvent || !field.isValid() || !field.def().required) return true;
    if (!field.isNull() && !field.displayText().isEmpty()) return true;
    ExitControlEvent(sender, field, canExit);
    // Without a sender there is nothing to focus, but the refusal is still returned.
    if (!canExit && sender) sender->setFocus();
    return canExit;
}

void TZelkCompConfig::DoProcOnHelp(QWidget* form, int helpContext) const {
    if (Global_ProcOnHelp) Global_ProcOnHelp(form, helpContext);
}

void TZelkCompConfig::DoZelkCompGeneralEvent(QObject* sender, int eventId, QObject* param1, QObject* param2,
                                             QVariant& value) const {
    if (Global_OnZelkCompGeneralEvent) Global_OnZelkCompGeneralEvent(sender, eventId, param1, param2, value);
}

void TZelkCompConfig::DoZelkCompGeneralEventSimple(QObject* sender, int eventId) const {
    QVariant value(0);
    DoZelkCompGeneralEvent(sender, eventId, nullptr, nullptr, value);
}

void SetConfigDefaults(TZelkCompConfig& cfg) {
    // Also drops event handlers and component references set earlier.
    cfg = TZelkCompConfig();
    cfg.Global_HelpDirectory = rlib::GetExeFolder() + QStringLiteral("help/");
    cfg.rDBToolCfg.SQLScript_ReservedKeywords = QString::fromLatin1(kReservedKeywords);
    // Without the platform's visual-style services the group box body takes
    // the button face colour.
    cfg.rGroupBoxCfg.DefaultBkColor = clBtnFace;
    cfg.rDBComponentsCfg.JPGAsDefault = true;
    cfg.rDBSortCfg.DefaultPath = rlib::GetExeFolder();
}

TZelkCompConfig& GlobalCfg() {
    static TZelkCompConfig cfg;
    // cfg is already constructed here, so a nested GlobalCfg call during start-up gets the same
    // object.
    rlib::LibraryStartup();
    return cfg;
}
