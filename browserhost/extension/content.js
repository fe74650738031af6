// In every http and https frame, the moment its document is parsed: finds the login fields by the
// watcher's rules and asks the extension's service worker for this frame's login. The service
// worker learns the frame's origin from the browser; this script never names it. Fills only:
// nothing is submitted and no button is pressed.
//
// The browser runs this script as the document begins, and the script waits for DOMContentLoaded
// itself: a script run "at document end" is queued behind that event and the page's own work
// after it, which a login page pays on every load (tens of milliseconds on a busy machine). The
// listener is on the window in the capture phase and made before any script of the page, so it
// runs first and the page cannot stop the event before it.
"use strict";

(() => {
  const rules = globalThis.kelvaraLoginRules;
  // What happened in this frame, for a look from the developer tools (this script's own world;
  // the page cannot see it).
  const note = (outcome) => { globalThis.kelvaraFillOutcome = outcome; };

  const write = (input, value) => {
    if (!input.isConnected) return;
    input.value = value;
    // Pages that keep their own copy of the fields listen for these.
    input.dispatchEvent(new Event("input", { bubbles: true }));
    input.dispatchEvent(new Event("change", { bubbles: true }));
  };

  const fill = () => {
    const fields = rules.loginFieldsOf(document);
    if (!fields.user) return note("no login fields");
    note("asked");
    chrome.runtime.sendMessage({ kind: "login" }).then((answer) => {
      if (!answer || answer.status !== "found" || !answer.userid) return note(answer ? answer.status : "no answer");
      write(fields.user, answer.userid);
      if (fields.password) write(fields.password, answer.passwd);
      note("filled");
    }, () => note("no answer"));
  };

  if (!rules.isWebAddress(location.href)) return note("not a web page");
  if (document.readyState === "loading") window.addEventListener("DOMContentLoaded", fill, { capture: true, once: true });
  else fill();
})();
