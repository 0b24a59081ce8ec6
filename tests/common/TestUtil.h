#pragma once
// Small helpers for tests: scratch folders, output folder for pictures, answering modal boxes.
#include <QString>
#include <QTemporaryDir>
#include <functional>

class QWidget;

namespace testutil {

// Folder where tests leave pictures for a reviewer (build/test-output), created on demand.
QString outputDir();

// Path of a file of the shared test data (../shared/testdata relative to the source tree).
QString sharedTestData(const QString& relative);

// Runs `answer` on the next modal widget that becomes active (polled from the event loop),
// then returns. Use before the call that opens the box; `answer` typically clicks a button.
void answerNextModal(std::function<void(QWidget*)> answer, int timeoutMs = 5000);

// The widget that is modal and active now, or null.
QWidget* activeModal();

// Writes bytes to a file, creating folders; returns the path.
QString writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

} // namespace testutil
