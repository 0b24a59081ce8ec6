#pragma once
// The plain edit of the windows, with the case forced on entry where asked.
#include "platform/widgets/CharCase.h"

#include <QLineEdit>

namespace zuk {

class Edit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(bool upperCase READ upperCase WRITE setUpperCase)
public:
    explicit Edit(QWidget* parent = nullptr);

    CharCase charCase() const { return m_charCase; }
    void setCharCase(CharCase charCase);
    bool upperCase() const { return m_charCase == CharCase::Upper; }
    void setUpperCase(bool upper) { setCharCase(upper ? CharCase::Upper : CharCase::Normal); }

private:
    CharCase m_charCase = CharCase::Normal;
};

} // namespace zuk
