#pragma once

#include <QString>

namespace torvane::platform {

// Modal message boxes.
class Dialogs {
public:
    enum class Icon { None, Information, Warning, Critical };
    enum class Buttons { Ok, YesNo };
    enum class Answer { Ok, Yes, No };

    struct Message {
        QString text;
        Buttons buttons = Buttons::Ok;
        QString title; // empty: the application title
        Icon icon = Icon::None;
    };

    virtual ~Dialogs() = default;

    // Shows the message box and returns when the user has dismissed it.
    // Closing a Yes/No box without choosing answers No.
    virtual Answer show(const Message& message) = 0;

    // An OK box with the application title.
    Answer tell(const QString& text) { return show({text, Buttons::Ok, {}, Icon::None}); }
};

} // namespace torvane::platform
