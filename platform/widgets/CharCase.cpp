#include "platform/widgets/CharCase.h"

#include "platform/profile/Cp1252.h"

#include <QLineEdit>
#include <memory>

namespace zuk {

namespace {

const QString kFilterName = QStringLiteral("zuk_charCaseFilter");

struct FilterState {
    QString last;      // the text before the user's change
    bool busy = false; // the filter is changing the text itself
};

// The characters that a user's change put in `now`, given the text before it and the cursor
// after it (the typed or pasted text ends at the cursor): start and length in `now`.
std::pair<qsizetype, qsizetype> enteredRange(const QString& before, const QString& now, qsizetype cursor)
{
    qsizetype suffix = now.size() - cursor;
    if (suffix < 0 || suffix > before.size() || QStringView(now).right(suffix) != QStringView(before).right(suffix))
        suffix = 0;
    const qsizetype limit = std::min(before.size(), now.size()) - suffix;
    qsizetype prefix = 0;
    while (prefix < limit && before[prefix] == now[prefix])
        ++prefix;
    return {prefix, now.size() - suffix - prefix};
}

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

// A child object of the edit carries the filter: deleting it removes the connections.
void applyCharCase(QLineEdit* edit, CharCase charCase)
{
    QObject* filter = edit->findChild<QObject*>(kFilterName, Qt::FindDirectChildrenOnly);
    if ((filter != nullptr) == (charCase == CharCase::Upper))
        return;
    if (filter) {
        delete filter;
        return;
    }
    filter = new QObject(edit);
    filter->setObjectName(kFilterName);
    auto state = std::make_shared<FilterState>();
    state->last = edit->text();
    QObject::connect(edit, &QLineEdit::textChanged, filter, [edit, state] {
        if (!state->busy)
            state->last = edit->text();
    });
    // Only the user's changes (typing, pasting) pass here; text set by code is left as it is.
    QObject::connect(edit, &QLineEdit::textEdited, filter, [edit, state](const QString& now) {
        if (state->busy)
            return;
        const auto [start, length] = enteredRange(state->last, now, edit->cursorPosition());
        const QString entered = now.mid(start, length);
        const QString upper = toUpperCp1252(entered);
        if (upper != entered) {
            state->busy = true;
            edit->setSelection(int(start), int(length));
            edit->insert(upper);
            state->busy = false;
        }
        state->last = edit->text();
    });
}

} // namespace zuk
