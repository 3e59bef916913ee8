#pragma once

// A PDF read back the way a reader of the printout sees it: its text with
// pdftotext -layout, and the words that lie outside the printable area
// (pdftotext -bbox gives each word's box in points).
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace velquor::testing {

inline std::string PdfToText(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), arguments);
    process.waitForFinished(120000);
    return process.readAllStandardOutput().toStdString();
}

// The pages of the PDF as pdftotext -layout writes them.
inline std::vector<std::string> PdfPageTexts(const QString& pdf) {
    const std::string text = PdfToText({QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    std::vector<std::string> pages;
    std::size_t start = 0;
    for (std::size_t ff; (ff = text.find('\f', start)) != std::string::npos; start = ff + 1)
        pages.push_back(text.substr(start, ff - start));
    return pages;
}

// The same text with every run of blanks and line ends made one blank, so
// that a phrase is found however the layout spaced its words, and the
// ligatures the fonts draw ("ﬁ", "ﬃ") read back as their letters.
inline std::string Flattened(std::string text) {
    for (const auto& [ligature, letters] : {std::pair<std::string, std::string>{"\uFB00", "ff"},
                                            {"\uFB01", "fi"},
                                            {"\uFB02", "fl"},
                                            {"\uFB03", "ffi"},
                                            {"\uFB04", "ffl"}})
        for (std::size_t at; (at = text.find(ligature)) != std::string::npos;)
            text.replace(at, ligature.size(), letters);
    std::string flat;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\f' || c == '\t';
        if (blank && !flat.empty() && flat.back() == ' ')
            continue;
        flat += blank ? ' ' : c;
    }
    return flat;
}

// Every word whose box reaches beyond the page's margins of `marginPoints`
// (72 points an inch) on the left or the right, as "word@xMin-xMax".
inline std::vector<std::string> WordsOutsideMargins(const QString& pdf, double marginPoints) {
    const QString html =
        QString::fromStdString(PdfToText({QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    const QRegularExpression page(QStringLiteral("<page width=\"([0-9.]+)\""));
    const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\" "
                       "yMax=\"[0-9.]+\">([^<]*)</word>"));
    const auto pageMatch = page.match(html);
    std::vector<std::string> outside;
    if (!pageMatch.hasMatch()) {
        outside.push_back("no page in the PDF");
        return outside;
    }
    const double right = pageMatch.captured(1).toDouble() - marginPoints;
    constexpr double kSlack = 0.5; // rounding of the glyph boxes
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto match = it.next();
        const double xMin = match.captured(1).toDouble();
        const double xMax = match.captured(2).toDouble();
        if (xMin < marginPoints - kSlack || xMax > right + kSlack)
            outside.push_back(match.captured(3).toStdString() + "@" + std::to_string(xMin) + "-" +
                              std::to_string(xMax));
    }
    return outside;
}

// The number of words pdftotext found at all, so a check of their places
// cannot pass on an empty document.
inline int PdfWordCount(const QString& pdf) {
    const QString html =
        QString::fromStdString(PdfToText({QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    return static_cast<int>(html.count(QStringLiteral("<word ")));
}

} // namespace velquor::testing
