#pragma once

#include <QObject>

// Starts and stops the application's work on the main thread.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void applicationDidFinishLaunching();
    void applicationWillTerminate();
};
