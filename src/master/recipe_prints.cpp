/*
 * Builds the texts of the recipe sheet from plain values. allergenLine looks its codes up by
 * codeKey, so its map must be keyed as allergenShortNames does it.
 */
#include "master/recipe_prints.h"

#include "master/recipe_calc.h"
#include "platform/report/formatter.h"

namespace recipes {

QString kcalText(double energiaKj) {
    return report::formatText(QStringLiteral("%9.2N"), {kcal(energiaKj)});
}

QString shelfLifeText(double t1) {
    const QString hours = t1 != 0 ? report::formatFloat(QString(), t1) : QStringLiteral("3");
    return QStringLiteral("Minőségét megőrzi az elkészítéstől számított %1 óra hosszáig.").arg(hours);
}

QHash<QString, QString> allergenShortNames(const QStringList& kods, const QStringList& rovidites) {
    QHash<QString, QString> names;
    // Surplus entries of the longer list are ignored, and the first name of a repeated code wins.
    for (int i = 0; i < kods.size() && i < rovidites.size(); ++i)
        if (!names.contains(codeKey(kods[i]))) names.insert(codeKey(kods[i]), rovidites[i]);
    return names;
}

QString allergenLine(const QStringList& codes, const QHash<QString, QString>& shortNames) {
    QString text = QStringLiteral("Allergének: ");
    QStringList seenCodes, seenNames;
    for (const QString& raw : codes) {
        const QString key = codeKey(raw.trimmed());
        if (key.isEmpty() || seenCodes.contains(key)) continue;
        seenCodes << key;
        const auto it = shortNames.constFind(key);
        const QString name = it == shortNames.constEnd() ? QStringLiteral("ism.") : it->trimmed();
        // Different codes can share a name, above all "ism.": two unknown codes print it once.
        if (seenNames.contains(name)) continue;
        seenNames << name;
        text += name + QLatin1Char(',');
    }
    return text;
}

QString additiveLine(const QStringList& codes) {
    QString text = QStringLiteral("Adalék anyagok: ");
    // Trimming only tests for emptiness; the code is printed with its spaces.
    for (const QString& c : codes)
        if (!c.trimmed().isEmpty()) text += c + QLatin1Char(',');
    return text;
}

} // namespace recipes
