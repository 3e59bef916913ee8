#pragma once

#include <QSyntaxHighlighter>
#include <QTextEdit>

#include <functional>

namespace velquor::formulacreator {

// Shows every operator of the formula bold and red, whichever way it came in
// (typed, pasted, inserted by a button or taken from the formula list).
class OperatorHighlighter : public QSyntaxHighlighter {
public:
    explicit OperatorHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

protected:
    void highlightBlock(const QString& text) override;
};

// The one-line rich-text formula box. Every typed or pasted text passes the
// character filter first; Enter and Escape go on to the dialog (its default
// button and Close).
class FormulaEdit : public QTextEdit {
public:
    explicit FormulaEdit(QWidget* parent = nullptr);

    // Asked before any insertion; false refuses it (the filter has reported it).
    std::function<bool(const QString&)> acceptInsertion;

    // An operator button: replaces the selection, or inserts at the caret.
    void insertOperator(QChar op);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    bool accepts(const QString& text) const { return !acceptInsertion || acceptInsertion(text); }
};

} // namespace velquor::formulacreator
