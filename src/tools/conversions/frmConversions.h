#pragma once

#include "tools/conversions/Conversions.h"

#include <QDialog>

#include <array>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velquor {

// "Velquor - Conversions": converts a value between the two units of a pair.
// Shown without blocking the main window; ConversionsModel decides everything.
class frmConversions : public QDialog {
    Q_OBJECT
public:
    explicit frmConversions(QWidget* parent = nullptr);

    QComboBox* cboConversions = nullptr;
    std::array<QLabel*, 2> Label{};
    std::array<QLineEdit*, 2> txtVariable{};
    QPushButton* cmdCalculate = nullptr;
    QPushButton* cmdClose = nullptr;

    const ConversionsModel& model() const { return model_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void load();
    void cboConversions_Click(int index);
    void txtVariable_Change(ConversionBox box);
    void txtVariable_LostFocus(ConversionBox box);
    void cmdCalculate_Click();
    void showBoxes();
    QLineEdit* boxWidget(ConversionBox box) const;
    std::optional<ConversionBox> boxOf(QObject* object) const;

    ConversionsModel model_;
};

} // namespace velquor
