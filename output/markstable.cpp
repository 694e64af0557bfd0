/*
 * Gathers the versions of a test into one table for the marking files, and makes the labels and
 * points that go with it. MarksTableOf turns each version into a row and raises the test's maxima
 * as the rows come in. Points stay whole quarters in the table, so comparing maxima is exact;
 * PointsLabel turns them into text and ItemPoints into a fraction of a point.
 */
#include "output/markstable.h"

#include "output/utf8.h"

#include <algorithm>

namespace vx {

bool MarksTable::anyAdapted() const {
    return std::any_of(rows.begin(), rows.end(), [](const MarksRow& r) { return r.adapted; });
}

MarksTable MarksTableOf(const std::vector<TestVersion>& versions, const TestHeader& header) {
    MarksTable table;
    table.title = FromUtf8(header.title).trimmed();
    table.className = FromUtf8(header.className).trimmed();
    table.date = FromUtf8(header.date).trimmed();
    table.scale = header.scale;
    // The first version speaks for all: its sections' code and notation serve the whole table.
    // Without versions both keep their defaults and the table has no row.
    if (!versions.empty()) {
        table.codeHead = CodeHead(versions.front().ref);
        table.notation = versions.front().notation;
    }
    for (std::size_t v = 0; v < versions.size(); ++v) {
        const TestVersion& version = versions[v];
        MarksRow row;
        row.number = v + 1;
        row.name = FromUtf8(version.name).simplified();
        row.code = CodeTail(version.ref);
        row.adapted = version.adaptation.Adapted();
        for (const VersionSection& part : version.sections)
            row.quarters.push_back(part.quarters);
        row.totalQuarters = version.totalQuarters;
        // Widened before the loop below, which indexes the table by the row's exercises. Exercises
        // are matched by position.
        if (table.quarters.size() < row.quarters.size())
            table.quarters.resize(row.quarters.size(), 0);
        for (std::size_t k = 0; k < row.quarters.size(); ++k)
            table.quarters[k] = std::max(table.quarters[k], row.quarters[k]);
        // Taken from the copies' totals, not summed from the columns: copies of 8+4 and 4+8
        // quarters give columns of 8 and 8 but a total of 12.
        table.totalQuarters = std::max(table.totalQuarters, row.totalQuarters);
        table.rows.push_back(std::move(row));
    }
    return table;
}

QString CodeTail(std::string_view ref) {
    const std::size_t cut = ref.rfind('_');
    // Without "_" the whole code is the tail, and CodeHead is empty.
    return FromUtf8(cut == std::string_view::npos ? ref : ref.substr(cut + 1));
}

QString CodeHead(std::string_view ref) {
    const std::size_t cut = ref.rfind('_');
    return cut == std::string_view::npos ? QString() : FromUtf8(ref.substr(0, cut));
}

QString ExerciseLabel(std::size_t index) {
    return QStringLiteral("Ex. %1").arg(index + 1);
}

QString PointsLabel(int quarters, Notation notation) {
    return FromUtf8(PointsText(quarters, notation));
}

QString ItemLabel(std::size_t row, std::size_t item, std::size_t itemsInRow) {
    QString label = QString::number(row + 1);
    if (itemsInRow > 1)
        label += QChar(QLatin1Char('a').unicode() + static_cast<char16_t>(item));
    return label;
}

double ItemPoints(const VersionSection& section, std::size_t row) {
    if (section.itemQuarters > 0)
        return section.itemQuarters / 4.0;
    // Keeps both divisions below from dividing by zero.
    if (section.items.empty() || row >= section.items.size() || section.items[row].empty())
        return 0;
    // Rows share equally, whatever they hold: 12 quarters over 3 rows make 1 point a row, so 0.5
    // for each of two items.
    const double perRow = section.quarters / 4.0 / static_cast<double>(section.items.size());
    return perRow / static_cast<double>(section.items[row].size());
}

QString FileTitle(const QString& title, const QString& what) {
    const QString head = title.trimmed().isEmpty() ? FromUtf8(kDefaultTestTitle) : title.trimmed();
    return head + QStringLiteral(" - ") + what;
}

} // namespace vx
