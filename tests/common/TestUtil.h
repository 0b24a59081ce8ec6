#pragma once
// Small helpers for tests: scratch folders, output folder for pictures, answering modal boxes.
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class QWidget;

namespace testutil {

// Folder where tests leave pictures for a reviewer (build/test-output), created on demand.
QString outputDir();

// Path of a file of the shared test data (../shared/testdata relative to the source tree).
QString sharedTestData(const QString& relative);

// Runs `answer` on the next modal widget that becomes active (polled from the event loop),
// then returns. Use before the call that opens the box; `answer` typically clicks a button.
// A box open already when this is called is left alone; a box is answered once it is the active
// window, from inside an event loop that runs after this call (its own exec() loop), and a dialog
// ended before that loop runs is ended again once it does, so it never waits in it forever.
void answerNextModal(std::function<void(QWidget*)> answer, int timeoutMs = 5000);

// The same for every modal widget that becomes active until the returned object is deleted;
// `answer` returns false for a box it leaves to another helper (asked again on the next poll).
std::unique_ptr<QObject> answerModals(std::function<bool(QWidget*)> answer);

// The widget that is modal and active now, or null.
QWidget* activeModal();

// Writes bytes to a file, creating folders; returns the path.
QString writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

} // namespace testutil
