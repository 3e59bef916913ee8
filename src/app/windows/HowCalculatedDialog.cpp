/*
 * Shows the controller's selected formula as a bold caption above a scrolling page of explanation.
 * The constructor only builds empty widgets; refresh() fills both from the controller and has to
 * be called again after each change. The controller is held by reference, so it must outlive the
 * last refresh().
 */
#include "app/windows/HowCalculatedDialog.h"

#include "app/logic/FormulasController.h"
#include "app/logic/HowCalculated.h"
#include "common/WindowHelpers.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace velquor {

namespace {

QString html(const std::vector<ExplanationSection>& sections) {
    QString out;
    for (const ExplanationSection& section : sections) {
        // Escaped because the text becomes HTML: a line holding "a < b" would otherwise be parsed
        // as markup.
        out += "<p><b>" + QString::fromStdString(section.title).toHtmlEscaped() + "</b></p>";
        for (const std::string& line : section.lines)
            out += "<p style='margin-left:1.5em'>" + QString::fromStdString(line).toHtmlEscaped() +
                   "</p>";
    }
    return out;
}

} // namespace

HowCalculatedDialog::HowCalculatedDialog(const FormulasController& controller, QWidget* parent)
    : QDialog(parent), controller_(controller) {
    setWindowTitle("How is this calculated?");
    auto* column = new QVBoxLayout(this);
    caption_ = new QLabel(this);
    caption_->setWordWrap(true);
    QFont bold = caption_->font();
    bold.setBold(true);
    caption_->setFont(bold);
    column->addWidget(caption_);
    text_ = new QTextBrowser(this);
    text_->setObjectName("txtHowCalculated");
    column->addWidget(text_, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so its click arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    column->addWidget(buttons);
    const QFontMetrics metrics(font());
    // Sized by the font, capped at nine tenths of the available area: 1000 pixels of height allow
    // 900.
    resize(QSize(metrics.averageCharWidth() * 130, metrics.height() * 40)
               .boundedTo(AvailableArea(*this).size() * 9 / 10));
    MakeTitleFit(*this);
    KeepOnScreenWhenShown(*this);
}

void HowCalculatedDialog::refresh() {
    const FormulaListItem* item = controller_.selectedItem();
    // The selection can be null; the caption then becomes a prompt.
    caption_->setText(item ? QString::fromStdString(item->caption)
                           : "Choose a formula to see how it is calculated.");
    text_->setHtml(html(ExplainPanel(controller_)));
}

QString HowCalculatedDialog::plainText() const {
    return text_->toPlainText();
}

} // namespace velquor
