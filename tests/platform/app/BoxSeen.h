/*
 * Lets a test see a modal box that would otherwise hold it up: expectBox() is called before the
 * code that opens the box, and its record is read once that code returns.
 */
#pragma once
// Records what the next modal message box shows, then presses its first button.
#include "common/TestUtil.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <memory>

struct BoxSeen {
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    int width = 0;
};

inline std::shared_ptr<BoxSeen> expectBox()
{
    // Shared between the caller and the callback, so neither can be left with a dead record.
    // `shown` stays false if the modal widget is not a message box.
    auto seen = std::make_shared<BoxSeen>();
    testutil::answerNextModal([seen](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box)
            return;
        seen->shown = true;
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        seen->width = box->width();
        for (QAbstractButton* b : box->buttons())
            seen->buttons.append(b->text());
        box->buttons().first()->click();
    });
    return seen;
}
