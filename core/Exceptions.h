// SPDX-FileCopyrightText: 2026 The Halvora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <exception>
#include <string>

// The error classes the program raises. The handlers let them go: the application object shows them
// in its default error display and carries on. Only where an error must not stop what comes after
// it are they caught: the form storage passes over a stored value that a control refuses and
// reports a failed save, and the window hands a failed power action's error, which arrives inside a
// D-Bus reply, to the application object as an event of its own.
class Exception : public std::exception {
public:
    explicit Exception(std::string message)
        : m_message(std::move(message)) {}
    const std::string& Message() const { return m_message; }
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

// The silent abort: the error display shows nothing for it.
class EAbort : public Exception {
public:
    using Exception::Exception;
};

class EConvertError : public Exception {
public:
    using Exception::Exception;
};

class EListError : public Exception {
public:
    using Exception::Exception;
};

class ECommonCalendarError : public Exception {
public:
    using Exception::Exception;
};

class EDateTimeError : public ECommonCalendarError {
public:
    using ECommonCalendarError::ECommonCalendarError;
};

// A request to end the session that its peer refused or left unanswered.
class EPowerActionError : public Exception {
public:
    using Exception::Exception;
};
