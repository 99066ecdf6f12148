#pragma once

class QByteArray;
class QUrl;

// Variables the program sets in its own environment for a library it runs (Qt's accessibility switch)
// where the user did not set them. Programs it starts get the environment the user gave it, without
// them, also while they are still set here.
class OwnEnvironment {
public:
    // Sets the variable unless the user set it; the user's value stays.
    static void set(const char* name, const QByteArray& value);
    // Takes back a variable set here; one the user set stays.
    static void takeBack(const char* name);
    // Opens the address with the desktop's handler, started without the variables set here.
    static void openUrl(const QUrl& url);
};
