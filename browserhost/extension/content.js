// In every http and https frame once its document is parsed: finds the login fields by the
// watcher's rules and asks the extension's service worker for this frame's login. The service
// worker learns the frame's origin from the browser; this script never names it. Fills only:
// nothing is submitted and no button is pressed.
"use strict";

(() => {
  const rules = globalThis.kelvaraLoginRules;
  // What happened in this frame, for a look from the developer tools (this script's own world;
  // the page cannot see it).
  const note = (outcome) => { globalThis.kelvaraFillOutcome = outcome; };

  if (!rules.isWebAddress(location.href)) return note("not a web page");
  const fields = rules.loginFieldsOf(document);
  if (!fields.user) return note("no login fields");

  const write = (input, value) => {
    if (!input.isConnected) return;
    input.value = value;
    // Pages that keep their own copy of the fields listen for these.
    input.dispatchEvent(new Event("input", { bubbles: true }));
    input.dispatchEvent(new Event("change", { bubbles: true }));
  };

  note("asked");
  chrome.runtime.sendMessage({ kind: "login" }).then((answer) => {
    if (!answer || answer.status !== "found" || !answer.userid) return note(answer ? answer.status : "no answer");
    write(fields.user, answer.userid);
    if (fields.password) write(fields.password, answer.passwd);
    note("filled");
  }, () => note("no answer"));
})();
