/*
 * Checks a whole calculation file, its records first and then its signatures, and shows the
 * outcome as a summary text above a tree of verdicts. The constructor builds the widgets and runs
 * check() once; the Check Again button runs the same method on the same path. check() collects
 * both results before it adds a row, so a run that throws leaves an empty tree and a message in
 * the label. The helper functions turn verdicts into rows and text, and the one for signatures
 * does both, so its returned text is carried on into the summary.
 */
#include "app/windows/VerifyFileWindow.h"

#include "base/AppError.h"
#include "base/Progress.h"
#include "calcfile/CalcFileReader.h"
#include "common/ProgressWindow.h"
#include "common/WindowHelpers.h"
#include "verify/Signatures.h"
#include "verify/Verify.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velquor {

namespace {

// How much of a row's hash the list shows, as the command line does.
constexpr int kShownHash = 12;
// Of the bar: the records; the signatures take the rest.
constexpr int kRecordsPercent = 90;

// NotVerifiable is no failure here: such a record is not named in the summary, set in bold or
// expanded, though its row still shows the status.
bool failed(VerdictStatus status) {
    return status != VerdictStatus::Ok && status != VerdictStatus::NotVerifiable;
}

QString failuresText(const std::vector<RecordVerdict>& verdicts) {
    QStringList named;
    for (const RecordVerdict& v : verdicts)
        if (failed(v.status))
            named << QString("record %1 (%2)")
                         .arg(v.record)
                         .arg(QString::fromStdString(StatusText(v.status)));
    return named.isEmpty() ? QString() : "Failed: " + named.join(", ") + ".";
}

// The counts, the outcome, what failed, what was found about the file as a
// whole, and the chain head in full, to be copied beside a printed report
// (`velquor-cli verify --expect-head` checks the file against it later).
QString summaryText(const VerifiedFile& checked, bool signaturesOk,
                    const QString& signatureFailures) {
    const FileVerdict& file = checked.file;
    QString text = QString::fromStdString(SummaryText(file.summary)) + ". ";
    // The middle case is reached when nothing failed, nothing was found and the signatures are in
    // order, yet file.verified is still false.
    if (file.verified && signaturesOk)
        text += "Verified.";
    else if (file.summary.failed == 0 && file.findings.empty() && signaturesOk)
        text += "Not verified: records stored before the file kept calculation rows prove "
                "nothing.";
    else
        text += "Not verified.";
    const QString failures = failuresText(checked.records);
    if (!failures.isEmpty())
        text += " " + failures;
    // Appended without a separator, since addSignatureItems starts its text with a space or
    // returns nothing.
    text += signatureFailures;
    for (const VerdictFinding& finding : file.findings)
        text += "\n" + QString::fromStdString(FindingText(finding));
    text += "\nChain head: " +
            (file.head.hash.empty() ? QString("none (no calculation rows)")
                                    : QString::fromStdString(file.head.hash)) +
            ", " + QString::number(file.head.records) +
            (file.head.records == 1 ? " record." : " records.");
    return text;
}

// Builds the row without a parent; the caller adds it to the tree, which then owns it and its
// children. Findings become child rows with text in the Status column only.
QTreeWidgetItem* recordItem(const RecordVerdict& verdict, const QIcon& warning) {
    // A hash shorter than kShownHash, even an empty one, is shown whole: substr from position 0
    // does not throw.
    auto* item = new QTreeWidgetItem({QString::number(verdict.record),
                                      QString::fromStdString(verdict.hash.substr(0, kShownHash)),
                                      QString::fromStdString(StatusText(verdict.status))});
    for (const VerdictFinding& finding : verdict.findings)
        item->addChild(new QTreeWidgetItem({"", "", QString::fromStdString(FindingText(finding))}));
    if (failed(verdict.status)) {
        QFont bold = item->font(0);
        bold.setBold(true);
        for (int column = 0; column < 3; ++column)
            item->setFont(column, bold);
        item->setIcon(2, warning);
    }
    return item;
}

// Each signature below the records: who signed with which key, what it covers,
// and what is wrong with it.
QString addSignatureItems(QTreeWidget& tree, const SignatureCheck& check, const QIcon& warning) {
    QStringList named;
    for (const SignatureVerdict& v : check.signatures) {
        const QString status = QString::fromStdString(SignatureStatusText(v.status));
        auto* item = new QTreeWidgetItem({QString("signature %1").arg(v.number), "", status});
        for (const std::string& line : {SignatureLine(v), CoverageLine(v)})
            item->addChild(new QTreeWidgetItem({"", "", QString::fromStdString(line)}));
        for (const std::string& finding : v.findings)
            item->addChild(new QTreeWidgetItem({"", "", QString::fromStdString(finding)}));
        tree.addTopLevelItem(item);
        // Must follow addTopLevelItem, because expanding an item that is not yet in a tree does
        // nothing.
        item->setExpanded(true);
        // Stricter than failed() is for records: any status but Ok marks the signature as failed.
        if (v.status != SignatureStatus::Ok) {
            item->setIcon(2, warning);
            named << QString("signature %1 (%2)").arg(v.number).arg(status);
        }
    }
    // This gets no row in the tree; it appears only in the returned text, even when no signature
    // is listed.
    if (check.unreadable)
        named << QString::fromStdString(*check.unreadable);
    return named.isEmpty() ? QString() : " Failed: " + named.join(", ") + ".";
}

} // namespace

VerifyFileWindow::VerifyFileWindow(std::string path, const QString& fileName, QWidget* parent)
    : QDialog(parent), path_(std::move(path)) {
    setWindowTitle("Verify File - " + fileName);
    auto* column = new QVBoxLayout(this);
    summary_ = new QLabel(this);
    summary_->setWordWrap(true);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(summary_);
    records_ = new QTreeWidget(this);
    records_->setHeaderLabels({"Record", "Hash", "Status"});
    records_->setRootIsDecorated(true);
    // The tree measures one row and uses its height for all, which saves work in a long list but
    // requires rows of equal height.
    records_->setUniformRowHeights(true);
    column->addWidget(records_, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // A button with the action role emits neither accepted nor rejected, so the window stays open;
    // Close has the reject role and arrives through rejected below.
    QPushButton* again = buttons->addButton("&Check Again", QDialogButtonBox::ActionRole);
    connect(again, &QPushButton::clicked, this, &VerifyFileWindow::check);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    column->addWidget(buttons);
    const QFontMetrics metrics(font());
    // About 130 average characters by 30 text lines, but no more than nine tenths of the available
    // area: of 1000 pixels in height, at most 900 are used.
    resize(QSize(metrics.averageCharWidth() * 130, metrics.height() * 30)
               .boundedTo(AvailableArea(*this).size() * 9 / 10));
    MakeTitleFit(*this);
    KeepOnScreenWhenShown(*this);
    // Comes last because check() writes to records_ and summary_, which are null until they are
    // built above.
    check();
}

void VerifyFileWindow::check() {
    // The old rows go before the work starts, so a failed or cancelled run cannot leave earlier
    // verdicts beside its message.
    records_->clear();
    // Both results are declared outside the try block, so they outlive the progress window, which
    // is gone by the time the list is filled.
    VerifiedFile checked;
    SignatureCheck signatures;
    try {
        ProgressWindow progress(this, QStringLiteral("Checking the file…"));
        ProgressMeter meter(&progress.progress());
        meter.part(CountCalcRecords(path_), kRecordsPercent);
        checked = VerifyWholeFile(path_, {}, &meter);
        // The signature check is not given the meter, so the last part of the bar is left to
        // finish().
        signatures = CheckSignatures(path_);
        meter.finish();
    } catch (const AppError& error) {
        // An error in any step drops the results of the steps before it, so no partial verdict is
        // shown.
        summary_->setText("The file could not be checked: " +
                          QString::fromStdString(error.report()));
        return;
    } catch (const RunCancelled&) {
        summary_->setText(QStringLiteral("The check was cancelled: nothing is known of the file "
                                         "until it is checked again."));
        return;
    }
    const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    for (const RecordVerdict& verdict : checked.records) {
        QTreeWidgetItem* item = recordItem(verdict, warning);
        records_->addTopLevelItem(item);
        item->setExpanded(failed(verdict.status));
    }
    // Runs after the records so that signatures are listed below them, and before the summary,
    // which needs the returned text.
    const QString signatureFailures = addSignatureItems(*records_, signatures, warning);
    for (int c = 0; c < 3; ++c)
        records_->resizeColumnToContents(c);
    summary_->setText(summaryText(checked, AllSignaturesOk(signatures), signatureFailures));
}

QString VerifyFileWindow::summary() const {
    return summary_->text();
}

} // namespace velquor
