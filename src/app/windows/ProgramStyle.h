#pragma once

#include <QProxyStyle>

namespace velquor {

// The desktop's own style (Fusion where the desktop names none), with the
// two standard icons the main window needs as it opens drawn here: the
// search field's clear button and the menu bar's overflow arrow. Asked of the
// desktop style, these two searched every installed icon theme and loaded
// every image-format plugin, a fifth of the instructions of a start.
class ProgramStyle : public QProxyStyle {
public:
    ProgramStyle() = default;

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

} // namespace velquor
