#include "platform/widgets/CharCase.h"

#include "platform/profile/Cp1252.h"

#include <QLineEdit>
#include <QValidator>

namespace zuk {

namespace {

// A validator that accepts everything and turns letters into capitals; the line edit runs it on
// every typed or pasted change but not on setText().
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        input = toUpperCp1252(input);
        return Acceptable;
    }
};

} // namespace

QString toUpperCp1252(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        const QChar upper = c.toUpper();
        if (upper != c && firstNonCp1252(QString(upper)).isNull())
            c = upper;
    }
    return out;
}

void applyCharCase(QLineEdit* edit, CharCase charCase)
{
    const QValidator* old = edit->validator();
    const bool isUpper = dynamic_cast<const UpperCaseValidator*>(old) != nullptr;
    if (isUpper == (charCase == CharCase::Upper))
        return;
    edit->setValidator(charCase == CharCase::Upper ? new UpperCaseValidator(edit) : nullptr);
    if (isUpper)
        delete old;
}

} // namespace zuk
