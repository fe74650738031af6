// Headless Chromium with our extension, seen from a program under Wine: tests/browserhost/
// chromium_driver.py runs natively and takes commands through files. Every wait runs this
// thread's messages, since the component answers the browser on this thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/native_command.h"

namespace chromiumtest {

struct Input {
    std::string name, type, value;
};

struct Frame {
    std::string url;
    std::string outcome;  // the extension's: "filled", "none", "not signed in", "no login fields", ...
    std::vector<Input> inputs;
    // The value of the first input of that name; "<none>" without one.
    std::string ValueOf(const std::string& name) const;
};

struct Answer {
    std::string error;  // the driver's, or "no answer" when none came in time
    bool complete = false;
    std::vector<Frame> frames;
    std::vector<std::string> exceptions;
    std::vector<double> ms;  // bench: one figure per load, negative for a load that was not filled
    // The frame whose address starts with the prefix; null without one.
    const Frame* FrameAt(const std::string& urlPrefix) const;
};

class ChromiumDriver {
public:
    // withExtension false: the same browser without our extension (the benchmark's reference).
    // hostExe: the Linux path of the browser host the extension reaches (an installed client's);
    // empty for the one this build made.
    explicit ChromiumDriver(bool withExtension = true, const std::string& hostExe = {});
    ~ChromiumDriver();  // quits the browser
    ChromiumDriver(const ChromiumDriver&) = delete;
    ChromiumDriver& operator=(const ChromiumDriver&) = delete;

    // Empty once the browser is up; what went wrong otherwise.
    const std::string& StartError() const { return m_startError; }
    // Loads the address in a new tab until every frame's outcome is known.
    Answer Open(const std::string& url, unsigned limitMs = 20000);
    // Loads the address n times in one tab: DOMContentLoaded to the last field written.
    Answer Bench(const std::string& url, int loads, int fields = 2, unsigned limitMs = 20000);

private:
    Answer Command(const std::string& json, unsigned waitMs);

    native::TempFolder m_folder{"chromium"};
    int m_pid = 0;
    int m_number = 0;
    std::string m_startError;
};

}  // namespace chromiumtest
