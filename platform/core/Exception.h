#pragma once
// Errors travel as exceptions carrying a French message; the window layer or the default
// error box shows the message. Nothing below the window layer shows a dialog.
#include <QByteArray>
#include <QString>
#include <exception>

namespace zuk {

class Exception : public std::exception {
public:
    explicit Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A failure of the database layer: file missing, locked, not dBASE, layout refused, bad value.
class DatabaseError : public Exception {
public:
    using Exception::Exception;
};

// A text that does not convert to the value asked for ("'12a' n'est pas une valeur entière correcte").
class ConvertError : public Exception {
public:
    using Exception::Exception;
};

// Input/output failure of a plain file (text files, settings, pictures).
class InOutError : public Exception {
public:
    using Exception::Exception;
};

} // namespace zuk
