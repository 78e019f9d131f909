/*
 * Changes one line's quantity by posting its whole document again, then reports which new line id
 * took the place of each old one. writeBackLine chooses the way by the source of the movement:
 * receipts and corrections go straight to changeDocumentLine, issues through the replaceable
 * changer. changeDocumentLine reads the lines before and after the posting and pairs the two lists
 * in id order.
 */
#include "stock/card_writeback.h"

#include "platform/base/huformat.h"
#include "stock/issue_posting.h"

namespace stock {

namespace {

struct CardLine {
    qint64 id = 0;
    Values values;
    QString cikkszam;
    double keszlet = 0;
};

// Columns are found by name in any letter case, because SELECT * fixes no order. The table must
// have all four columns looked for here. The id stays out of values, since the posting stores the
// lines anew.
std::vector<CardLine> documentLines(db::Connection& conn, const QString& table, const QString& kod) {
    std::vector<CardLine> out;
    auto r = conn.select(QStringLiteral("SELECT * FROM %1 WHERE KOD = ? ORDER BY id").arg(table), {kod});
    int idCol = -1, kodCol = -1, codeCol = -1, qCol = -1;
    const auto& cols = r->columns();
    for (int c = 0; c < int(cols.size()); ++c) {
        const QString n = cols[size_t(c)].name.toUpper();
        if (n == QLatin1String("ID")) idCol = c;
        if (n == QLatin1String("KOD")) kodCol = c;
        if (n == QLatin1String("CIKKSZAM")) codeCol = c;
        if (n == QLatin1String("KESZLET")) qCol = c;
    }
    for (size_t i = 0; i < r->rowCount(); ++i) {
        if (!hu::sameKey(r->value(i, kodCol).toString(), kod)) continue;
        CardLine l;
        l.id = r->value(i, idCol).toLongLong();
        for (int c = 0; c < int(cols.size()); ++c)
            if (c != idCol) l.values.insert(cols[size_t(c)].name, r->value(i, c));
        l.cikkszam = r->value(i, codeCol).toString();
        l.keszlet = r->value(i, qCol).toDouble();
        out.push_back(std::move(l));
    }
    return out;
}

} // namespace

// One changer shared by all callers, returned by reference so that it can be replaced. It starts
// as changeIssueLine, so issues are refused only once an empty function has been assigned.
IssueLineChanger& issueLineChanger() {
    static IssueLineChanger changer = changeIssueLine;
    return changer;
}

QString issueLinesNotChangeableText() {
    return QStringLiteral("A munkaszámra kiadás tételei az anyagkartonról nem módosíthatók, "
                          "a kiadási bizonylatot az Anyagkiadás munkaszámra ablakban javítsa.");
}

LineWriteBack changeDocumentLine(db::Connection& conn, DocKind kind, const QString& kod, qint64 lineId,
                                 double quantity) {
    LineWriteBack result;
    const KindInfo& info = kindInfo(kind);
    const std::vector<CardLine> before = documentLines(conn, info.lineTable, kod);
    bool found = false;
    size_t changed = 0;
    DocumentChange change;
    change.kind = kind;
    change.op = DocumentChange::Op::Modify;
    change.kod = kod;
    for (const CardLine& l : before) {
        Values v = l.values;
        if (l.id == lineId) {
            found = true;
            // The position is noted before the push, so it is the index this line is about to get.
            changed = change.lines.size();
            v.insert(QStringLiteral("KESZLET"), quantity);
        }
        change.lines.push_back(std::move(v));
    }
    if (!found) {
        result.error =
            QStringLiteral("A(z) %1 bizonylaton nincs meg ez a tétel; semmi sem változott.").arg(kod);
        return result;
    }
    if (kind == DocKind::Issue) {
        // This must come before the erase below, as changed would no longer point at the edited
        // line afterwards.
        if (!totalChangedIssue(conn, change, changed, result.error)) return result;
        // The document's other lines of 0 (a menu issue keeps them) stay; the line set to 0 goes.
        change.keepsZeroLines = true;
        if (quantity == 0) change.lines.erase(change.lines.begin() + qsizetype(changed));
    }
    const PostResult posted = PostingService(conn).post(change);
    if (!posted.ok) {
        result.error = posted.error;
        return result;
    }
    result.ok = true;
    result.notice = posted.skippedText();
    // The posting stored the lines anew in their order; lines it dropped
    // (the line set to 0, a receipt's or correction's line of 0, article
    // gone) have no successor.
    const std::vector<CardLine> after = documentLines(conn, info.lineTable, kod);
    size_t next = 0;
    for (size_t i = 0; i < before.size() && next < after.size(); ++i) {
        // The quantity expected after the posting: the new one for the edited line, the old one
        // for the rest.
        const double q = before[i].id == lineId ? quantity : before[i].keszlet;
        if (q == 0 && (kind != DocKind::Issue || before[i].id == lineId)) continue;
        // Lines A 5, B 3, C 2 with B set to 0 come back as A 5, C 2: B is skipped above, and A and
        // C take the two new ids. If the posting dropped A, A does not match the first new line,
        // next stays where it is and C can still claim it.
        if (hu::sameKey(before[i].cikkszam, after[next].cikkszam) && after[next].keszlet == q)
            result.renumbered.insert(before[i].id, after[next++].id);
    }
    return result;
}

LineWriteBack writeBackLine(db::Connection& conn, MoveSource source, const QString& kod, qint64 lineId,
                            double quantity) {
    switch (source) {
    case MoveSource::Receipt:
        return changeDocumentLine(conn, DocKind::Receipt, kod, lineId, quantity);
    case MoveSource::Correction:
        return changeDocumentLine(conn, DocKind::Correction, kod, lineId, quantity);
    case MoveSource::Issue:
        // An empty changer tests false and falls through to the refusal.
        if (const IssueLineChanger& change = issueLineChanger()) return change(conn, {kod, lineId, quantity});
        return {false, issueLinesNotChangeableText(), {}, {}};
    default:
        return {false, QStringLiteral("A nyitókészlet sora nem bizonylat, nem írható vissza."), {}, {}};
    }
}

} // namespace stock
