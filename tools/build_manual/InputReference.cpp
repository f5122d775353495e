/*
 * Writes the manual's input-reference chapter as Markdown from the editor's field list and the
 * master's FeldWerte presets. inputReference walks editorFields() in order and starts a heading
 * and table whenever the page changes. Each row takes its name escaped by markdownText, its unit
 * from unitOf and its kind from kindOf. Fields with presets are collected per page and written as
 * lists after that page's table. A final FeldWerte query then lists the presets no editor field
 * has shown yet, captioned by otherTableName.
 */
#include "InputReference.h"

#include "FieldTable.h"
#include "PresetQuery.h"
#include "SqlDatabase.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace zuva {

namespace {

const QString ZuvaTable = QStringLiteral("ZUVA");

// The unit written in the caption's last parentheses, in the reader's spelling.
QString captionUnit(const QString &caption)
{
    // Captures the last parenthesised group: only non-parenthesis characters may follow it. So
    // "Kosten (alt) (m2)" gives "m2", and no match gives an empty unit.
    static const QRegularExpression lastParentheses(QStringLiteral("\\(([^()]*)\\)[^()]*$"));
    const QRegularExpressionMatch match = lastParentheses.match(caption);
    if (!match.hasMatch())
        return QString();
    QString unit = match.captured(1).trimmed();
    // The order matters: "€/m2" first becomes "€/m²" here and then "€ je m²" in the last
    // replacement.
    unit.replace(QStringLiteral("m2"), QStringLiteral("m²"));
    unit.replace(QStringLiteral("Lfm"), QStringLiteral("m Leitungslänge"));
    unit.replace(QStringLiteral("Nutzfl."), QStringLiteral("Nutzfläche"));
    unit.replace(QStringLiteral("€/m²"), QStringLiteral("€ je m²"));
    return unit;
}

// Inputs whose caption names no unit, or one that does not say how the value is used.
const QHash<QString, QString> &unitOverrides()
{
    static const QHash<QString, QString> overrides = {
        {QStringLiteral("bgBebDichte_GWB"), QStringLiteral("% (Geschoßfläche je m² Bauland)")},
        {QStringLiteral("ifFaktorLeitungslängen"), QStringLiteral("Faktor (m Leitung je m² Gesamtfläche)")},
        {QStringLiteral("ifOberflächeInJahr"), QStringLiteral("Prognosejahr (1 … 20)")},
        {QStringLiteral("ifAnschlOberflächeInJahr"), QStringLiteral("Prognosejahr (1 … 20)")},
        {QStringLiteral("auHebesatzAufschl"), QStringLiteral("€ je m Berechnungslänge")},
        {QStringLiteral("gsSteuermesszahlEFHg"), QStringLiteral("‰ des Einheitswerts")},
        {QStringLiteral("gsSteuermesszahlEFHk"), QStringLiteral("‰ des Einheitswerts")},
        {QStringLiteral("gsSteuermesszahlRHg"), QStringLiteral("‰ des Einheitswerts")},
        {QStringLiteral("gsSteuermesszahlRHk"), QStringLiteral("‰ des Einheitswerts")},
        {QStringLiteral("gsSteuermesszahlGWB"), QStringLiteral("‰ des Einheitswerts")},
        {QStringLiteral("gsBodenwert"), QStringLiteral("€ je m² Grundstück")},
        {QStringLiteral("siKoEhSonstige"), QStringLiteral("€ je Einwohner und Jahr")},
        {QStringLiteral("siKoEhKindergarten"), QStringLiteral("€ je Kind und Jahr")},
        {QStringLiteral("siKoEhVolksschule"), QStringLiteral("€ je Kind und Jahr")},
        {QStringLiteral("PG"), QStringLiteral("Gemeindekennziffer")},
    };
    return overrides;
}

QString unitOf(const EditorField &field)
{
    const QString column = QString::fromUtf8(field.column);
    // An override wins over everything else, including the Text kind.
    if (unitOverrides().contains(column))
        return unitOverrides().value(column);
    if (field.kind == FieldKind::Text)
        return QStringLiteral("Text");
    const QString caption = QString::fromUtf8(field.caption);
    const QString context = field.context ? QString::fromUtf8(field.context) : QString();
    // The unit-cost columns: the caption names the quantity, the column heading the money.
    if (context.startsWith(QStringLiteral("Errichtungskosten (€)")))
        return QStringLiteral("€ je ") + captionUnit(caption).replace(QStringLiteral("m Leitungslänge"), QStringLiteral("m"));
    if (context.startsWith(QStringLiteral("Erhaltungskonsten/Jahr")))
        return QStringLiteral("€ je ") + captionUnit(caption).replace(QStringLiteral("m Leitungslänge"), QStringLiteral("m"))
               + QStringLiteral(" und Jahr");
    // A heading ending in "(%):" marks a percentage column, whatever the caption says.
    if (context.endsWith(QStringLiteral("(%):")))
        return QStringLiteral("%");
    const QString unit = captionUnit(caption);
    // An en dash fills the unit cell when neither override, heading nor caption names a unit.
    return unit.isEmpty() ? QStringLiteral("–") : unit;
}

QString kindOf(const EditorField &field)
{
    // readOnly is tested first, so a read-only field that has presets still counts as Anzeige.
    if (field.readOnly)
        return QStringLiteral("Anzeige");
    if (field.preset)
        return QStringLiteral("Auswahl und Eingabe");
    return QStringLiteral("Eingabe");
}

QString sectionTitle(EditorPage page)
{
    return page == EditorPage::Header ? QStringLiteral("Kopfbereich über den Seiten")
                                      : QStringLiteral("Seite „%1“").arg(pageCaption(page));
}

void appendPresets(QString &out, const QVector<PresetQuery::Preset> &presets)
{
    for (const PresetQuery::Preset &preset : presets) {
        // Description and value are both escaped. E.g. description "mittel", value "12.5" and a
        // default flag give "- mittel – Wert 12.5 **(Vorgabe)**".
        out += QStringLiteral("- %1 – Wert %2").arg(markdownText(preset.description), markdownText(preset.value));
        if (preset.isDefault)
            out += QStringLiteral(" **(Vorgabe)**");
        out += QLatin1Char('\n');
    }
    // A blank line ends the list, so the next heading or paragraph is not read as part of it.
    out += QLatin1Char('\n');
}

// Presets of columns outside the editor's field table: the pick lists of the building mix and
// values the calculation reads itself.
QString otherTableName(const QString &table, const QString &column)
{
    static const QHash<QString, QString> columns = {
        {QStringLiteral("bbTyp"), QStringLiteral("Bebauungstyp")},
        {QStringLiteral("bbBauklasse"), QStringLiteral("Bauklasse")},
        {QStringLiteral("bbAnteil"), QStringLiteral("Anteil (%)")},
        {QStringLiteral("Bezugsjahr"), QStringLiteral("Bezugsj.:")},
    };
    // A column missing from the map keeps its own name as caption.
    const QString caption = columns.value(column, column);
    if (table == QStringLiteral("Bebauung"))
        return QStringLiteral("Bebauung, Spalte „%1“ (Auswahlliste im Raster der Seite „Baugebiet/Bebauung“)").arg(caption);
    if (table == ZuvaTable && column == QStringLiteral("Bezugsjahr"))
        return QStringLiteral("Bezugsjahr (wird bei jeder Berechnung in „Bezugsj.:“ eingetragen)");
    return QStringLiteral("%1, Spalte %2").arg(table, caption);
}

} // namespace

QString markdownText(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    // Each Markdown-special character gets a backslash, e.g. "a|b" becomes "a\|b", so names cannot
    // break a table cell or start emphasis. Every other character is copied unchanged.
    for (const QChar c : text) {
        if (QStringLiteral("\\`*_[]<>|#~").contains(c))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

QString inputReference(SqlDatabase &master)
{
    PresetQuery presets(master);
    QString out;
    out += QStringLiteral("# Eingabereferenz\n\n");
    out += QStringLiteral(
        "Dieses Kapitel entsteht beim Erstellen des Programms aus der Feldliste des Bearbeitungsfensters "
        "und aus den Vorgabewerten der mitgelieferten Stammdatenbank. Es nennt für jede Eingabe die "
        "Beschriftung im Fenster, die Spalte der Tabelle ZUVA in der Benutzerdatenbank, die Einheit und die "
        "Zahl der angezeigten Nachkommastellen (Spalte „Stellen“), und für jede Eingabe mit Auswahlliste alle "
        "Vorgabewerte mit ihrem Wert. Der Wert, den ein neuer Datensatz erhält, ist als **(Vorgabe)** "
        "gekennzeichnet.\n\n"
        "Spalte „Art“: *Eingabe* – ein Eingabefeld; *Auswahl und Eingabe* – links neben dem Eingabefeld liegt "
        "eine Auswahlliste mit Vorgabewerten, der Wert kann auch frei eingetippt werden; *Anzeige* – das Programm "
        "errechnet oder übernimmt den Wert, er kann nicht eingetippt werden.\n\n");

    // ZUVA columns whose presets were already written under their page; the closing query skips
    // them.
    QSet<QString> described;
    // first forces a heading for the first field whatever this start value is. It only stays when
    // editorFields() is empty, and then there is nothing to flush.
    EditorPage current = EditorPage::Finanzierung;
    bool first = true;
    QVector<const EditorField *> withPresets;
    // Writes the collected presets under the title of `current`, so it must run before current
    // moves to the next page.
    const auto flushPresets = [&] {
        if (withPresets.isEmpty())
            return;
        out += QStringLiteral("### Vorgabewerte: %1\n\n").arg(sectionTitle(current));
        for (const EditorField *field : withPresets) {
            out += QStringLiteral("**%1** (`%2`)\n\n")
                       .arg(markdownText(accessibleFieldName(*field)), QString::fromUtf8(field->column));
            appendPresets(out, presets.presets(ZuvaTable, QString::fromUtf8(field->column)));
        }
        withPresets.clear();
    };
    for (const EditorField &field : editorFields()) {
        if (first || field.page != current) {
            flushPresets();
            current = field.page;
            first = false;
            out += QStringLiteral("## %1\n\n").arg(sectionTitle(current));
            out += QStringLiteral("| Eingabe | Spalte | Einheit | Stellen | Art |\n|---|---|---|---|---|\n");
        }
        out += QStringLiteral("| %1 | `%2` | %3 | %4 | %5 |\n")
                   .arg(markdownText(accessibleFieldName(field)), QString::fromUtf8(field.column),
                        markdownText(unitOf(field)), QString::number(field.decimals), kindOf(field));
        if (field.preset) {
            withPresets.push_back(&field);
            // Recording the column keeps the closing FeldWerte listing from repeating these
            // presets.
            described.insert(QString::fromUtf8(field.column));
        }
        // The table ends before the presets of the page begin.
        const auto next = std::next(&field);
        // std::next on the element's address steps through the contiguous field list. At its end
        // or at a page change, a blank line closes the Markdown table.
        if (next == editorFields().data() + editorFields().size() || next->page != field.page)
            out += QLatin1Char('\n');
    }
    // The last page's presets, which no page change flushed.
    flushPresets();

    // One row for each table and column in FeldWerte, ordered by table, then by each group's
    // lowest Nummer, with the column name breaking ties.
    QSqlQuery others = master.exec(QStringLiteral("SELECT \"Tabelle\", \"Feld\", MIN(\"Nummer\") FROM \"FeldWerte\" "
                                                  "GROUP BY \"Tabelle\", \"Feld\" ORDER BY \"Tabelle\", MIN(\"Nummer\"), \"Feld\""));
    QVector<QPair<QString, QString>> rest;
    while (others.next()) {
        const QString table = others.value(0).toString();
        const QString column = others.value(1).toString();
        // Columns of other tables always go in; ZUVA columns only when no editor field listed
        // them.
        if (table != ZuvaTable || !described.contains(column))
            rest.push_back({table, column});
    }
    // The section is left out when every preset was already described.
    if (!rest.isEmpty()) {
        out += QStringLiteral("## Weitere Vorgabewerte\n\n");
        for (const auto &[table, column] : rest) {
            out += QStringLiteral("**%1** (`%2.%3`)\n\n").arg(markdownText(otherTableName(table, column)), table, column);
            appendPresets(out, presets.presets(table, column));
        }
    }
    return out;
}

} // namespace zuva
