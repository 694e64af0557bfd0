/*
 * Builds the self-correcting page in two steps and writes one for each sheet or test version.
 * PageOfSheet and PageOfTest copy their source into a PageContent, the shape both share, and
 * HtmlPage appends head and body to a single string from it. PageContent holds plain text, which
 * is escaped only as it goes into the HTML. The two Write functions give WritePages a list of refs
 * and a function from index to page; both must keep the same order, since refs[i] names the file
 * that receives page(i).
 */
#include "output/htmlpage.h"

#include "output/formatwriters.h"
#include "output/markstable.h"
#include "sheets/quiz.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <algorithm>
#include <functional>
#include <utility>

namespace vx {

namespace {

constexpr std::string_view kSheetTitle = "Feuille d'exercices";

// The rows of a section as the page asks them, each item labelled as the
// grid numbers it, after `prefix` ("2." in a test).
std::vector<std::vector<PageItem>> PageRows(const std::vector<std::vector<Item>>& rows, Kind kind,
                                            const std::string& prefix) {
    std::vector<std::vector<PageItem>> out;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::vector<PageItem>& row = out.emplace_back();
        for (std::size_t i = 0; i < rows[r].size(); ++i)
            row.push_back({prefix + ItemLabel(r, i, rows[r].size()).toStdString(), rows[r][i],
                           QuizFormOf(kind, rows[r][i])});
    }
    return out;
}

// Counts across sections, because a test page has one score for the whole page: sections of 6 and
// 4 items start it at "0 / 10".
std::size_t ItemCount(const PageContent& content) {
    std::size_t count = 0;
    for (const PageSection& section : content.sections) {
        for (const auto& row : section.rows)
            count += row.size();
    }
    return count;
}

// What a Content-Security-Policy names an inline script or style by.
std::string Sha256Source(std::string_view text) {
    const QByteArray digest =
        QCryptographicHash::hash(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())),
                                 QCryptographicHash::Sha256);
    return "'sha256-" + digest.toBase64().toStdString() + "'";
}

// Nothing may be fetched, sent or framed: the page runs its own script and
// style alone, so that it works offline and tells no server what a pupil
// typed.
std::string Policy() {
    // One hash per inline block: the two scripts are separate elements, so each needs its own. The
    // browser refuses a block whose hash is not listed, and style attributes or inline event
    // handlers in the markup would be refused too.
    return "default-src 'none'; script-src " + Sha256Source(PageAnswersScript()) + " " +
           Sha256Source(PageScript()) + "; style-src " + Sha256Source(PageStyle()) +
           "; img-src 'none'; form-action 'none'; base-uri 'none'";
}

void AppendHead(std::string& html, const PageContent& content) {
    html += "<!DOCTYPE html>\n<html lang=\"fr\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            "<meta http-equiv=\"Content-Security-Policy\" content=\"" +
            Policy() + "\">\n<meta name=\"referrer\" content=\"no-referrer\">\n<title>" +
            EscapeXml(content.title) + " – " + EscapeXml(content.ref) + "</title>\n<style>";
    // Nothing may be added around the style: a single line feed between the tags would change its
    // hash, and the browser would drop it.
    html += PageStyle();
    html += "</style>\n</head>\n";
}

// An item's text typeset, exponents raised, and spoken: a screen reader
// says "7 puissance 4", not "7 4".
std::string Typeset(std::string_view text) {
    // Both calls return text that is already escaped, so neither goes through EscapeXml again;
    // that would print the exponent tags as text.
    return "<span role=\"math\" aria-label=\"" + SpokenItem(text) + "\">" + ItemHtml(text) +
           "</span>";
}

void AppendItem(std::string& html, const PageItem& item) {
    const std::string label = EscapeXml(item.label);
    // The label ties the parts together: r- is the field, m- the mark that describes it, a- its
    // correction. Ids must be unique in a page, which is why test labels carry the exercise
    // number. The data attributes hold the item's own text, not its typeset form.
    html += "<li class=\"item\"><label for=\"r-" + label + "\"><span class=\"n\">" + label +
            ")</span> " + Typeset(item.item.q) + "</label>\n<input type=\"text\" id=\"r-" + label +
            "\" name=\"" + label +
            "\" autocomplete=\"off\" autocapitalize=\"off\" autocorrect=\"off\" "
            "spellcheck=\"false\" data-question=\"" +
            EscapeXml(item.item.q) + "\" data-answer=\"" + EscapeXml(item.item.a) +
            "\" data-form=\"" + std::string(FormName(item.form)) + "\" aria-describedby=\"m-" +
            label + "\">\n<p class=\"mark\" id=\"m-" + label +
            "\" aria-live=\"polite\"></p>\n<p class=\"answer\" id=\"a-" + label +
            "\" hidden>Correction : <b>" + Typeset(item.item.a) + "</b></p></li>\n";
}

void AppendSection(std::string& html, const PageSection& section) {
    html += "<section>\n";
    if (!section.heading.empty())
        html += "<h2>" + EscapeXml(section.heading) + "</h2>\n";
    html += "<p class=\"instruction\">" + EscapeXml(section.instruction) +
            "</p>\n<ol class=\"items\">\n";
    for (const auto& row : section.rows) {
        for (const PageItem& item : row)
            AppendItem(html, item);
    }
    html += "</ol>\n</section>\n";
}

void AppendBody(std::string& html, const PageContent& content) {
    html += "<body>\n<main data-ref=\"" + EscapeXml(content.ref) + "\">\n<h1>" +
            EscapeXml(content.title) + "</h1>\n<p class=\"code\">Code : <b>" +
            EscapeXml(content.ref) + "</b></p>\n";
    if (!content.pupil.empty())
        html += "<p class=\"pupil\">Élève : " + EscapeXml(content.pupil) + "</p>\n";
    html += "<form id=\"page\" novalidate autocomplete=\"off\">\n";
    for (const PageSection& section : content.sections)
        AppendSection(html, section);
    html += "<div class=\"controls\"><button type=\"submit\" id=\"verifier\">Vérifier</button>\n"
            "<button type=\"button\" id=\"correction\" disabled>Voir la correction</button>\n"
            "<span>Score : <span id=\"score\" class=\"score\" aria-live=\"polite\">0 / " +
            std::to_string(ItemCount(content)) +
            "</span></span></div>\n<p id=\"status\" class=\"status\" aria-live=\"polite\"></p>\n"
            "</form>\n</main>\n<script>";
    // Scripts run in the order they appear, so the answer rule is in place before the page script,
    // and both follow the form, whose fields exist by then. Each goes in byte for byte, like the
    // style, to match its hash.
    html += PageAnswersScript();
    html += "</script>\n<script>";
    html += PageScript();
    html += "</script>\n</body>\n</html>\n";
}

// Each page of `count`, made when its turn comes, in REF.html.
Written WritePages(const FormatInfo& format, const OutputPlace& place,
                   const std::vector<std::string>& refs,
                   const std::function<PageContent(std::size_t i)>& page) {
    std::vector<QString> paths;
    for (const std::string& ref : refs)
        paths.push_back(PathIn(place, QString::fromStdString(ref), ExtensionOf(format)));
    // The lambda holds `page` by reference, which works because the files are all made before
    // WriteInTurn returns. A refused write comes back as false.
    return WriteInTurn(
        paths, [&](std::size_t i, ByteSink& sink) { return sink.write(HtmlPage(page(i))); });
}

} // namespace

PageContent PageOfSheet(const Sheet& sheet, std::string_view instruction) {
    PageContent content{sheet.ref, std::string(kSheetTitle), {}, {}};
    content.sections.push_back(
        {{}, std::string(instruction), PageRows(sheet.items, sheet.kind, {})});
    return content;
}

PageContent PageOfTest(const TestVersion& version) {
    PageContent content{version.ref, version.title, version.name, {}};
    if (content.title.empty())
        content.title = std::string(kDefaultTestTitle);
    for (std::size_t k = 0; k < version.sections.size(); ++k) {
        const VersionSection& part = version.sections[k];
        // Exercises count from 1 and k from 0: k = 1 gives the heading "Exercice 2" and the prefix
        // "2.", so item "1a" becomes "2.1a".
        content.sections.push_back(
            {"Exercice " + std::to_string(k + 1),
             std::string(QuizInstruction(part.section.kind, part.instruction)),
             PageRows(part.items, part.section.kind, std::to_string(k + 1) + ".")});
    }
    return content;
}

std::string HtmlPage(const PageContent& content) {
    std::string html;
    AppendHead(html, content);
    AppendBody(html, content);
    return html;
}

std::string SpokenItem(std::string_view text) {
    // The item as the page typesets it, its markup characters escaped
    // already, read out: what a screen reader would spell sign by sign.
    static constexpr std::pair<std::string_view, std::string_view> kSpoken[] = {
        {"<sup>", " puissance "}, {"</sup>", " "},  {"×", " fois "},
        {"−", " moins "},         {"-", " moins "}, {"/", " sur "},
    };
    const std::string html = ItemHtml(text);
    std::string spoken;
    for (std::size_t i = 0; i < html.size();) {
        // Whole signs are matched, not single bytes: in UTF-8 "×" takes two and "−" three. The
        // closing exponent tag is consumed entire, so its slash is not read as "sur".
        const auto* sign = std::find_if(std::begin(kSpoken), std::end(kSpoken), [&](const auto& s) {
            return std::string_view(html).substr(i).starts_with(s.first);
        });
        if (sign != std::end(kSpoken)) {
            spoken += sign->second;
            i += sign->first.size();
        } else {
            // Copied byte by byte; the later bytes of an accented letter start no entry of the
            // table, so the UTF-8 stays intact.
            spoken += html[i++];
        }
    }
    // One blank between words, none at either end.
    std::string out;
    for (const char c : spoken) {
        // The signs bring their own blanks, so "3 × 4" has two on each side of "fois" and keeps
        // one. A minus at the start or after an opening bracket loses its blank: "(−3)" gives
        // "(moins 3)".
        if (c == ' ' && (out.empty() || out.back() == ' ' || out.back() == '('))
            continue;
        // An exponent before a closing bracket leaves a blank there. Removing one is enough, since
        // runs of blanks are already collapsed.
        if (c == ')' && !out.empty() && out.back() == ' ')
            out.pop_back();
        out += c;
    }
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

Written WriteHtmlSheets(const FormatInfo& format, const SheetRun& run, const OutputPlace& place) {
    const std::vector<Sheet>& sheets = *run.sheets;
    std::vector<std::string> refs;
    for (const Sheet& sheet : sheets)
        refs.push_back(sheet.ref);
    const std::string instruction(QuizInstruction(*run.kind, run.instruction));
    return WritePages(format, place, refs,
                      [&](std::size_t i) { return PageOfSheet(sheets[i], instruction); });
}

Written WriteHtmlTests(const FormatInfo& format, const TestRun& run, const OutputPlace& place) {
    // Lives until every page is written. PageOfTest copies what it needs, so the version behind
    // at(i) may be replaced at the next index.
    VersionCursor versions(run);
    return WritePages(format, place, run.refs,
                      [&](std::size_t i) { return PageOfTest(versions.at(i)); });
}

} // namespace vx
