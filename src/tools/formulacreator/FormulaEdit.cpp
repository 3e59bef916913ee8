#include "tools/formulacreator/FormulaEdit.h"

#include "tools/formulacreator/FormulaEvaluator.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>

namespace velquor::formulacreator {

void OperatorHighlighter::highlightBlock(const QString& text) {
    QTextCharFormat operatorFormat;
    operatorFormat.setForeground(QColor(255, 0, 0));
    operatorFormat.setFontWeight(QFont::Bold);
    for (int i = 0; i < text.size(); ++i)
        if (IsOperator(text.at(i).unicode()))
            setFormat(i, 1, operatorFormat);
}

FormulaEdit::FormulaEdit(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    document()->setDocumentMargin(2);
    new OperatorHighlighter(document());
}

void FormulaEdit::insertOperator(QChar op) {
    textCursor().insertText(QString(op));
    setFocus(Qt::OtherFocusReason);
}

void FormulaEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->ignore(); // the dialog presses its default button or closes
        return;
    default:
        break;
    }
    const QString text = event->text();
    // Shortcuts (copy, undo, select all) and editing keys are not characters.
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    const bool character =
        !text.isEmpty() && !shortcut && text.at(0).category() != QChar::Other_Control;
    if (character && !accepts(text)) {
        event->accept();
        setFocus(Qt::PopupFocusReason);
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void FormulaEdit::focusInEvent(QFocusEvent* event) {
    QTextEdit::focusInEvent(event);
    // Keyboard arrival selects the whole formula, as in every box of the
    // program; a click places the caret, and coming back from a message keeps
    // what the user was typing.
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        selectAll();
        break;
    default:
        break;
    }
}

bool FormulaEdit::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasText();
}

void FormulaEdit::insertFromMimeData(const QMimeData* source) {
    const QString text = source->text();
    if (!text.isEmpty() && accepts(text))
        textCursor().insertText(text);
}

} // namespace velquor::formulacreator
