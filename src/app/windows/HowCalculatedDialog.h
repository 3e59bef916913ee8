#pragma once

#include <QDialog>

class QLabel;
class QTextBrowser;

namespace velquor {

class FormulasController;

// "How is this calculated?": the chosen formula's relation, assumptions,
// constants and the working with the panel's own numbers, as the worked
// report prints them. It stays open beside the main window and follows
// the panel while the user works.
class HowCalculatedDialog : public QDialog {
    Q_OBJECT
public:
    HowCalculatedDialog(const FormulasController& controller, QWidget* parent);

    // Rewrites the explanation for the panel as it is now.
    void refresh();
    // The explanation as plain text, one line per line shown (for tests).
    QString plainText() const;

private:
    const FormulasController& controller_;
    QLabel* caption_ = nullptr;
    QTextBrowser* text_ = nullptr;
};

} // namespace velquor
