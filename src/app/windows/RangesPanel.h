#pragma once

#include "app/logic/RangeEditing.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace velquor {

// Under the variable panel while Ranges is on: the Monte Carlo figures, the
// threshold in the result's unit, the seed, a busy mark while an analysis
// runs, the threshold's probability, and the warnings in plain words.
class RangesPanel : public QWidget {
    Q_OBJECT
public:
    explicit RangesPanel(QWidget* parent = nullptr);

    // The last complete answer (`problem`, when given, in place of it).
    void showView(const RangesView& view, const std::string& problem);
    void setBusy(bool busy);
    void showSettings(const std::string& threshold, const std::string& seed);

    QLineEdit* thresholdField() const { return txtThreshold_; }
    QLineEdit* seedField() const { return txtSeed_; }
    QLabel* monteCarloLabel() const { return lblMonteCarlo_; }
    QLabel* thresholdUnitLabel() const { return lblThresholdUnit_; }
    QLabel* probabilityLabel() const { return lblProbability_; }
    QLabel* warningsLabel() const { return lblWarnings_; }
    QLabel* busyMark() const { return lblBusy_; }

signals:
    void thresholdEdited(const QString& text);
    void seedEdited(const QString& text);

private:
    QLabel* lblMonteCarlo_;
    QLineEdit* txtThreshold_;
    QLabel* lblThresholdUnit_;
    QLabel* lblProbability_;
    QLineEdit* txtSeed_;
    QLabel* lblBusy_;
    QLabel* lblWarnings_;
};

} // namespace velquor
