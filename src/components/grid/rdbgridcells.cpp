// Cell kinds of the filtering grid that read per-field settings: data images
// picked from a value table, data bars, status bars and colour swatches; and
// pasting copy text into the dataset.
#include "components/dbhelpers.h"
#include "components/grid/copytext.h"
#include "components/grid/dayserial.h"
#include "components/grid/rdbgrid.h"
#include "components/liberror.h"
#include "components/pictures/rpictool.h"
#include "components/rdlg.h"
#include "components/rtools.h"
#include "platform/base/huformat.h"

#include <QApplication>
#include <QClipboard>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Looks up a "name=value" line by the part before its first "=", ignoring case; the first match
// wins and lines without "=" are skipped. The found flag tells an entry with an empty value from a
// missing one, as both return an empty text.
QString listValue(const QStringList& list, const QString& name, bool& found) {
    found = false;
    for (const QString& line : list) {
        const int eq = line.indexOf(u'=');
        if (eq >= 0 && QStringView(line).left(eq).compare(name, Qt::CaseInsensitive) == 0) {
            found = true;
            return line.mid(eq + 1);
        }
    }
    return QString();
}

// Overwrites the first line whose name matches as in listValue, so the entry keeps its place in
// the list but takes the new spelling of the name. Without a match the entry goes to the end.
void setListValue(QStringList& list, const QString& name, const QString& value) {
    for (QString& line : list) {
        const int eq = line.indexOf(u'=');
        if (eq >= 0 && QStringView(line).left(eq).compare(name, Qt::CaseInsensitive) == 0) {
            line = name + u'=' + value;
            return;
        }
    }
    list << name + u'=' + value;
}

// The settings text of a field ("*text": the text itself).
QString settingsText(const QStringList& list, const QString& fieldName) {
    // With a leading "*" the list is not read: "*0;100;1" yields "0;100;1", so settings can be
    // used without being stored for a field.
    if (fieldName.startsWith(u'*')) return fieldName.mid(1);
    bool found = false;
    // The found flag is dropped on purpose of the result: a missing entry and an empty one both
    // come back empty, and the two getters take that as no setting.
    return listValue(list, fieldName, found);
}

double numberPart(const QString& part, double fallback) {
    return hu::parseNumber(part).value_or(fallback);
}

// An empty part, a fraction such as "2.5" or any other text that toInt rejects gives the fallback.
int intPart(const QString& part, int fallback) {
    bool ok = false;
    const int v = part.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// A kind number, kept within 0..last.
int kindPart(const QString& part, int last) {
    // With last = 2, "7" becomes 2 and "-1" becomes 0, so callers can cast the result to their
    // enum without leaving its range.
    return std::clamp(intPart(part, 0), 0, last);
}

// A part that is missing or blank means clNone, which lets a setting end before its colours.
TColor colorPart(const QStringList& parts, int i) {
    return i < parts.size() && !parts[i].trimmed().isEmpty() ? rlib::DefNameToColor(parts[i].trimmed())
                                                             : clNone;
}

QString numberText(double v) {
    return hu::number(v);
}

} // namespace

// ---------------------------------------------------------------- data images

bool TrDBGrid::DataImageLookup(const db::Field& f, int row, TDataImageDef& def) const {
    if (!f.isValid()) return false;
    QStringList entries;
    QString align;
    if (DataImages_GetSettings(f.name(), entries, align) == 0) return false;
    db::DataSet* ds = f.dataSet();
    // A negative row stands for the dataset's current record.
    const QVariant v = row < 0 ? ds->value(f.index()) : ds->rowValue(row, f.index());
    // The key is the value's text form, so an entry naming exactly that text wins over the
    // comparisons below, wherever it stands in the list.
    const QString key = db::fieldValueText(f.def(), v);
    bool found = false;
    QString setting = listValue(entries, key, found);
    if (!found && (f.def().isNumber() || f.def().isDateTime())) {
        // An empty number or date takes part in the comparisons as 0, so on a number field the
        // entry "<5=1" also holds for an empty value.
        const double value = f.def().isDateTime() ? (v.isNull() ? 0 : DaySerial(v)) : v.toDouble();
        for (const QString& e : entries) {
            // The name ends at the first "=", so a comparison cannot contain that sign itself; "~"
            // takes its place, and "<~10=3" means image 3 for values up to and including 10.
            const int eq = e.indexOf(u'=');
            if (eq <= 0) continue;
            const QString name = e.left(eq);
            int n = 0;
            // Splits off the leading run of operator characters: "<~10" gives the operator "<~"
            // and the limit "10". Entries with no operator, or with a combination not listed
            // below, are passed over.
            while (n < name.size() && QStringLiteral("<>~").contains(name[n]))
                ++n;
            const QString op = name.left(n);
            const QString rest = name.mid(n).trimmed();
            double limit = 0;
            if (f.def().isDateTime()) {
                const auto d = hu::parseDate(rest);
                if (!d) continue;
                // The limit is a whole number of days counted from hu::zeroDate and carries no
                // time of day.
                limit = double(hu::zeroDate().daysTo(*d));
            } else {
                const auto num = hu::parseNumber(rest);
                if (!num) continue;
                limit = *num;
            }
            bool holds = false;
            if (op == QLatin1String("<"))
                holds = value < limit;
            else if (op == QLatin1String(">"))
                holds = value > limit;
            else if (op == QLatin1String("<>"))
                holds = value != limit;
            else if (op == QLatin1String("<~"))
                holds = value <= limit;
            else if (op == QLatin1String(">~"))
                holds = value >= limit;
            else
                continue;
            // The first comparison that holds ends the search, so narrower limits must stand
            // earlier: for the value 3, "<10=1" placed before "<5=2" gives image 1.
            if (holds) {
                setting = e.mid(eq + 1);
                found = true;
                break;
            }
        }
    }
    // The "*" entry is the default and is tried last, whatever its position in the list.
    if (!found) setting = listValue(entries, QStringLiteral("*"), found);
    if (!found) return false;
    // Nothing is written to def before this point, so a failed lookup leaves the caller's def as
    // it was.
    def.UseDataImage = true;
    bool ok = false;
    def.ImageIndex = setting.trimmed().toInt(&ok);
    // A setting that is not a whole number yields a negative index, for which paintDataImage draws
    // no picture but still reports the cell as painted.
    if (!ok) def.ImageIndex = -2;
    def.ImageAlignment = align;
    // ShowText is filled only when an alignment is set; otherwise the picture appears without the
    // field's text.
    if (!align.isEmpty()) def.ShowText = row < 0 ? f.displayText() : ds->rowText(row, f.index());
    return true;
}

// ---------------------------------------------------------------- bars

bool TrDBGrid::Fields_GetDataBarSettings(const QString& fieldName, double& minValue, double& maxValue,
                                         TrDataBarText& valueType, TColor& colorFrom, TColor& colorTo) const {
    const QString text = settingsText(FieldsAsDataBar, fieldName);
    if (text.isEmpty()) return false;
    const QStringList parts = text.split(u';');
    // The parts are minimum, maximum, text kind and two colours. QStringList::value returns an
    // empty text past the end, so a short setting can be read without an index check.
    minValue = numberPart(parts.value(0), 0);
    maxValue = numberPart(parts.value(1), 100);
    valueType = TrDataBarText(kindPart(parts.value(2), 2));
    colorFrom = colorPart(parts, 3);
    colorTo = colorPart(parts, 4);
    return true;
}

QString TrDBGrid::Fields_SetDataBarSettings(const QString& fieldName, double minValue, double maxValue,
                                            TrDataBarText valueType, TColor colorFrom, TColor colorTo) {
    QString text =
        numberText(minValue) + u';' + numberText(maxValue) + u';' + QString::number(int(valueType));
    // Parts are known by position alone, so the second colour can be written only after the first;
    // given without colorFrom, colorTo is left out.
    if (colorFrom != clNone) {
        text += u';' + rlib::ColorToDefName(colorFrom, false);
        if (colorTo != clNone) text += u';' + rlib::ColorToDefName(colorTo, false);
    }
    // An empty field name stores nothing and just returns the text, which the getter accepts back
    // with a "*" in front.
    if (!fieldName.isEmpty()) setListValue(FieldsAsDataBar, fieldName, text);
    Invalidate();
    return text;
}

bool TrDBGrid::Fields_GetStatusBarSettings(const QString& fieldName, int& steps, TrStatusBarType& barType,
                                           TColor& colorAll, TColor& colorDone) const {
    const QString text = settingsText(FieldsAsStatusBar, fieldName);
    if (text.isEmpty()) return false;
    const QStringList parts = text.split(u';');
    // The order is steps, bar type, then the colours for the whole and the done part. "8" alone
    // gives 8 steps, type 0 and no colours.
    steps = intPart(parts.value(0), 5);
    barType = TrStatusBarType(kindPart(parts.value(1), 5));
    colorAll = colorPart(parts, 2);
    colorDone = colorPart(parts, 3);
    return true;
}

QString TrDBGrid::Fields_SetStatusBarSettings(const QString& fieldName, int steps, TrStatusBarType barType,
                                              TColor colorAll, TColor colorDone) {
    QString text = QString::number(steps) + u';' + QString::number(int(barType));
    // As with data bars, colorDone is kept only together with colorAll, because its position
    // depends on it.
    if (colorAll != clNone) {
        text += u';' + rlib::ColorToDefName(colorAll, false);
        if (colorDone != clNone) text += u';' + rlib::ColorToDefName(colorDone, false);
    }
    if (!fieldName.isEmpty()) setListValue(FieldsAsStatusBar, fieldName, text);
    Invalidate();
    return text;
}

// ---------------------------------------------------------------- painting

bool TrDBGrid::paintDataImage(QPainter& p, const QRect& rect, int row, const db::Field& f, const TColumn* c,
                              TDataImageDef& def) {
    // A def that already has UseDataImage on is painted as it stands; the field's own image table
    // is consulted only otherwise.
    if (!def.UseDataImage && !DataImageLookup(f, row, def)) return false;
    if (!def.UseDataImage) return false;
    QString align = def.ImageAlignment;
    const Qt::Alignment colAlign = c ? c->EffectiveAlignment() : Qt::AlignLeft;
    if (!def.ShowText.isEmpty()) {
        // "+" stands for the cell's normal display text. A leading apostrophe marks literal text,
        // so "'+" draws a plain plus sign; at most 255 characters follow it.
        QString text = def.ShowText;
        if (text == QLatin1String("+"))
            text = cellDisplayText(row, f, c);
        else if (text.startsWith(u'\''))
            text = text.mid(1, 255);
        p.drawText(rect.adjusted(2, 2, -3, -2), int(colAlign | Qt::AlignVCenter | Qt::TextSingleLine), text);
        // "A" puts the picture on the side away from the text: right for a left-aligned column,
        // left for any other. This is resolved only when there is text to draw.
        if (align.startsWith(u'A', Qt::CaseInsensitive))
            align = (colAlign & Qt::AlignLeft) ? QStringLiteral("R") : QStringLiteral("L");
    }
    // The result is true even without a picture to draw, since the cell counts as handled once an
    // image definition applies.
    if (def.ImageIndex < 0 || def.ImageIndex >= DataImageList.size()) return true;
    QImage img = DataImageList.at(def.ImageIndex);
    if (img.isNull()) return true;
    // Pictures are only ever shrunk, keeping their proportions; smaller ones stay at their own
    // size.
    if (img.width() > rect.width() || img.height() > rect.height())
        img = img.scaled(rect.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // For "L" and "R" the box is narrowed to the picture's width, so the centring below shifts it
    // only vertically. In a cell spanning 0 to 99, a 16 wide picture aligned right starts at 99 -
    // 16 + 1 = 84. Any other alignment centres it in the whole cell.
    QRect r = rect;
    if (align.startsWith(u'L', Qt::CaseInsensitive))
        r.setWidth(img.width());
    else if (align.startsWith(u'R', Qt::CaseInsensitive))
        r.setLeft(r.right() - img.width() + 1);
    p.save();
    p.setClipRect(rect, Qt::IntersectClip);
    p.drawImage(QPoint(r.left() + (r.width() - img.width()) / 2, r.top() + (r.height() - img.height()) / 2),
                img);
    p.restore();
    return true;
}

// The kinds are not exclusive: one field may get a swatch, a data bar and a status bar, drawn in
// that order. textRect and defaultText carry the outcome back; defaultText is only ever switched
// off here, so the caller must set it beforehand.
void TrDBGrid::paintCellKinds(QPainter& p, const QRect& rect, QRect& textRect, int row, const db::Field& f,
                              const TColumn* c, bool& defaultText) {
    db::DataSet* ds = f.dataSet();
    const QVariant v = ds->rowValue(row, f.index());
    if (IsFieldAsColor(f)) {
        const TColor color = rlib::DefNameToColor(db::fieldValueText(f.def(), v));
        if (color != clNone) {
            const QRect sw =
                QRect(rect.left(), rect.top(), rect.height(), rect.height()).adjusted(2, 2, -2, -2);
            p.fillRect(sw, toQColor(color));
        }
        // The text moves over even when the value names no colour, which keeps the texts of a
        // column in line. In a row 20 high the swatch is 16 by 16 and the text starts 22 from the
        // cell's left edge.
        textRect.setLeft(rect.left() + rect.height() + 2);
    }
    double mn = 0, mx = 100;
    TrDataBarText kind = dbtValue;
    TColor from = clNone, to = clNone;
    if (!v.isNull() && Fields_GetDataBarSettings(f.name(), mn, mx, kind, from, to)) {
        bool ok = false;
        double value = f.def().isDateTime() ? DaySerial(v) : v.toDouble(&ok);
        // A value that does not convert to a number counts as the minimum of the scale.
        if (!f.def().isDateTime() && !ok) value = mn;
        const double fraction = rlib::DrawDataBar(p, rect, value, mn, mx, from, to);
        // The percentage replaces the cell text, and dbtNothing suppresses it; with dbtValue
        // defaultText stays as it was.
        if (kind == dbtPercent) {
            const Qt::Alignment a = Qt::AlignHCenter | Qt::AlignVCenter;
            p.drawText(textRect, int(a | Qt::TextSingleLine), DataBarPercentText(fraction));
            defaultText = false;
        } else if (kind == dbtNothing) {
            defaultText = false;
        }
    }
    int steps = 5;
    TrStatusBarType bar = sbtProgressBar;
    TColor all = clNone, done = clNone;
    if (!v.isNull() && Fields_GetStatusBarSettings(f.name(), steps, bar, all, done)) {
        bool ok = false;
        // The fraction is cut off, not rounded: 3.9 is passed on as 3.
        const int value = int(v.toDouble(&ok));
        rlib::DrawStatusBar(p, rect, ok ? value : 0, steps, bar, all, done);
        defaultText = false;
    }
    (void)c;
}

QString TrDBGrid::DataBarPercentText(double fraction) {
    // Rounds to a whole percent with halves away from zero, so 0.125 becomes "13%".
    return QString::number(std::round(fraction * 100), 'f', 0) + u'%';
}

// ---------------------------------------------------------------- paste

void TrDBGrid::PasteData(bool addAsNewRecs) {
    const QClipboard* cb = QApplication::clipboard();
    if (!cb) return;
    PasteText(cb->text(), addAsNewRecs);
}

void TrDBGrid::PasteText(const QString& clipText, bool addAsNewRecs) {
    // Pasting starts at the current column, so it needs an active grid and an existing column
    // there.
    if (!IsActive() || clipText.isEmpty()) return;
    int column = CurrentColumn();
    if (!Column(column)) return;
    QList<QStringList> lines;
    // The whole text is read before any record is touched, so a text that cannot be read changes
    // nothing.
    try {
        lines = ReadCopyText(clipText);
    } catch (const std::exception& e) {
        rlib::ShowErrorDescription(QStringLiteral("Hiba: A vágólap szövege nem illeszthető be."), e, false);
        return;
    }
    if (lines.isEmpty()) return;
    db::DataSet* ds = dataSet();
    const bool multiLine = lines.size() > 1;
    // Starts as the caller's choice and may switch on during the loop, once the existing records
    // run out.
    bool append = addAsNewRecs;
    // Cells whose text the field does not take: their lines are not written
    // at all, and one message names them after the paste.
    QStringList refused;
    // The message is shown from the destructor so that every way out of the loop below, early
    // returns included, still reports the refused cells. It holds a reference to refused, which
    // must therefore be declared before it.
    struct Report {
        QStringList& cells;
        ~Report() {
            if (cells.isEmpty()) return;
            rlib::MsgError(QStringLiteral("Hiba: Az alábbi cellák értéke nem alakítható át a mező típusára, "
                                          "ezért a soruk nem lett beírva:\r") +
                           cells.join(u'\r'));
        }
    } report{refused};
    for (int li = 0; li < lines.size(); ++li) {
        // Must be read before edit() below, which would hide whether the user already had the
        // record open.
        const bool wasEditing = ds->isEditing();
        if (append)
            ds->append();
        else
            ds->edit();
        // If the dataset did not enter editing, the paste stops here; lines posted earlier stay.
        if (!ds->isEditing()) return;
        const QStringList& cells = lines[li];
        QList<QPair<db::Field, QVariant>> before; // restored when a line is refused in an edit begun earlier
        bool lineRefused = false;
        int col = column;
        // Cells beyond the last column are ignored, and a column without a valid field uses up its
        // cell without writing it.
        for (int ci = 0; ci < cells.size() && Column(col); ++ci) {
            const db::Field f = Column(col)->Field();
            if (f.isValid()) {
                QString cell = cells[ci];
                // Blanks are taken out so that a thousands separator does not reach the field's
                // number conversion.
                if (f.def().isNumber()) cell = PastedNumberText(cell).remove(u' ');
                before.append({f, f.value()});
                try {
                    if (f.type() == db::FieldType::DateTime) {
                        // The dataset would read a text that is no date as empty.
                        QDateTime value;
                        if (!PastedDateTime(cell, value))
                            throw ELibError(QStringLiteral("'%1' nem érvényes dátum.").arg(cell));
                        // An accepted text that yields no valid date-time empties the field.
                        f.setValue(value.isValid() ? QVariant(value) : QVariant());
                    } else {
                        f.setAsString(cell);
                    }
                } catch (const std::exception&) {
                    // The loop carries on after a refusal, so the message can name each bad cell
                    // of the line and not just the first.
                    lineRefused = true;
                    refused << QStringLiteral("%1. sor, „%2” oszlop: „%3”")
                                   .arg(li + 1)
                                   .arg(Column(col)->TitleCaption(), cells[ci]);
                }
            }
            // The next visible column.
            ++col;
            // Hidden columns take no cell, so the pasted cells line up with the columns the user
            // sees.
            while (Column(col) && !Column(col)->Visible())
                ++col;
        }
        if (lineRefused) {
            // Cancelling an edit begun before the paste would also discard what the user had
            // typed, so there the saved values are put back. A record opened or appended for this
            // line is simply cancelled.
            if (wasEditing && !append) {
                for (const auto& [f, v] : before)
                    f.setValue(v);
            } else {
                ds->cancel();
            }
        }
        if (!multiLine) return; // a single line is left for the user to post
        if (!lineRefused) {
            try {
                ds->post();
            } catch (const std::exception& e) {
                const int answer =
                    rlib::MsgQuestion(QStringLiteral("Hiba: Nem menthető a rekord.\rFolytassuk?"),
                                      QStringLiteral("Hibaleírás:\r") + QString::fromUtf8(e.what()));
                // Any answer but yes ends the paste without cancelling the failed record; yes
                // drops that record's changes and goes on with the next line.
                if (answer != rlib::mrYes) return;
                ds->cancel();
            }
        }
        // Nothing moves after the last line, so the cursor stays on the last record handled. Five
        // lines pasted from the third of four records edit records three and four and append three
        // new ones.
        if (!append && li + 1 < lines.size()) {
            ds->next();
            // Past the last record the lines left become new records: a
            // record this paste filled is never written over.
            if (ds->eof()) append = true;
        }
    }
}
