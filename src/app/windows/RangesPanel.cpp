/*
 * Lays out a column of labels and two number fields, and fills them with text worked out
 * elsewhere. The constructor makes the widgets once; the other methods change only their text and
 * visibility. showView replaces the figures, unit, probability and warnings together, while
 * setBusy touches only the busy mark, so the last answer stays readable during a new run. What the
 * user types leaves through the two signals, and showSettings brings values back into the fields.
 */
#include "app/windows/RangesPanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace velquor {

namespace {

QString joinedLines(const std::vector<std::string>& lines) {
    QStringList joined;
    for (const std::string& line : lines)
        joined << QString::fromStdString(line);
    // Line breaks go between entries only; an empty list gives an empty text, which clears the
    // label it is set on.
    return joined.join('\n');
}

// A field for a short number: wide enough for eight digits.
QLineEdit* numberField(QWidget* parent, const char* name) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    // The field's frame and margins take their share of this width, hence ten zeros for eight
    // digits.
    field->setFixedWidth(QFontMetrics(field->font()).horizontalAdvance(QString(10, QChar('0'))));
    return field;
}

} // namespace

RangesPanel::RangesPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("rangesPanel");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    lblMonteCarlo_ = new QLabel(this);
    lblMonteCarlo_->setObjectName("lblMonteCarlo");
    lblMonteCarlo_->setWordWrap(true);
    lblMonteCarlo_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(lblMonteCarlo_);

    auto* row = new QHBoxLayout;
    auto* threshold = new QLabel("Threshold:", this);
    txtThreshold_ = numberField(this, "txtThreshold");
    txtThreshold_->setToolTip("A value to compare with, such as a speed limit: the probability "
                              "that the result is at or above it");
    threshold->setBuddy(txtThreshold_);
    lblThresholdUnit_ = new QLabel(this);
    lblThresholdUnit_->setObjectName("lblThresholdUnit");
    auto* seed = new QLabel("Seed:", this);
    txtSeed_ = numberField(this, "txtSeed");
    txtSeed_->setToolTip("The Monte Carlo seed: the same seed gives the same figures");
    seed->setBuddy(txtSeed_);
    lblBusy_ = new QLabel(QString::fromUtf8("computing…"), this);
    lblBusy_->setObjectName("lblBusy");
    lblBusy_->setEnabled(false); // drawn in the palette's quieter colour
    // The mark comes and goes without moving anything beside it.
    QSizePolicy keep = lblBusy_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    lblBusy_->setSizePolicy(keep);
    lblBusy_->hide();
    row->addWidget(threshold);
    row->addWidget(txtThreshold_);
    row->addWidget(lblThresholdUnit_);
    // Takes up the spare width, so the threshold stays at the left and the seed and busy mark at
    // the right.
    row->addStretch(1);
    row->addWidget(seed);
    row->addWidget(txtSeed_);
    row->addWidget(lblBusy_);
    // The row was made without a parent; from here the column owns it.
    column->addLayout(row);

    // On a line of its own: with its interval and sample count it is longer
    // than the room beside the fields of a narrow window.
    lblProbability_ = new QLabel(this);
    lblProbability_->setObjectName("lblProbability");
    lblProbability_->setWordWrap(true);
    lblProbability_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Hidden until showView has text for it, so that an empty label takes no room in the column.
    lblProbability_->hide();
    column->addWidget(lblProbability_);

    lblWarnings_ = new QLabel(this);
    lblWarnings_->setObjectName("lblWarnings");
    lblWarnings_->setWordWrap(true);
    // Characters such as '<' in a warning are shown as written, not read as markup.
    lblWarnings_->setTextFormat(Qt::PlainText);
    lblWarnings_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblWarnings_->hide();
    column->addWidget(lblWarnings_);

    // textEdited is emitted for the user's typing but not for setText, so showSettings can fill
    // the fields without its values coming back as edits.
    connect(txtThreshold_, &QLineEdit::textEdited, this, &RangesPanel::thresholdEdited);
    connect(txtSeed_, &QLineEdit::textEdited, this, &RangesPanel::seedEdited);
}

// Each output adds at most one line to each list: two outputs with Monte Carlo text, one of them
// with a probability, give two lines and one. `problem` becomes the first warning line and clears
// nothing by itself; the figures in `view` are shown beside it.
void RangesPanel::showView(const RangesView& view, const std::string& problem) {
    std::vector<std::string> monteCarlo, probability;
    for (const OutputView& output : view.outputs) {
        if (!output.monteCarlo.empty())
            monteCarlo.push_back("Monte Carlo " + output.monteCarlo);
        if (!output.probability.empty())
            probability.push_back(output.probability);
    }
    lblMonteCarlo_->setText(joinedLines(monteCarlo));
    lblThresholdUnit_->setText(QString::fromStdString(view.resultUnit));
    lblProbability_->setText(joinedLines(probability));
    lblProbability_->setVisible(!probability.empty());
    std::vector<std::string> warnings = view.warnings;
    if (!problem.empty())
        warnings.insert(warnings.begin(), problem);
    lblWarnings_->setText(joinedLines(warnings));
    lblWarnings_->setVisible(!warnings.empty());
}

void RangesPanel::setBusy(bool busy) {
    lblBusy_->setVisible(busy);
}

// A field that already holds the text is left alone, because setText would move the cursor to the
// end and drop the undo history while the user is typing.
void RangesPanel::showSettings(const std::string& threshold, const std::string& seed) {
    if (txtThreshold_->text().toStdString() != threshold)
        txtThreshold_->setText(QString::fromStdString(threshold));
    if (txtSeed_->text().toStdString() != seed)
        txtSeed_->setText(QString::fromStdString(seed));
}

} // namespace velquor
