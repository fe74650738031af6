// Which page is a login page and which inputs take the stored user id and password: the same
// rules as the component's browser watcher (autologin/browser_rules.cpp), so that a page is
// filled alike in every browser. Letter case is compared for ASCII letters only, as there.
"use strict";

globalThis.kelvaraLoginRules = (() => {
  const lowerAscii = (text) => text.replace(/[A-Z]/g, (c) => String.fromCharCode(c.charCodeAt(0) + 32));
  const containsAny = (text, words) => {
    const lower = lowerAscii(text);
    return words.some((word) => lower.includes(word));
  };
  // The white space the watcher trims around a type: space, tab, CR, LF, VT, FF.
  const trimAscii = (text) => text.replace(/^[ \t\r\n\v\f]+|[ \t\r\n\v\f]+$/g, "");

  const TEXT_TYPES = ["text", "email", "tel", "number"];
  const OTHER_TYPES = ["hidden", "submit", "button", "reset", "image", "checkbox", "radio", "file", "color",
                       "date", "datetime-local", "month", "week", "time", "range", "search", "url"];

  // Only web pages: the address begins with "https:", "http:" or "ftp:".
  function isWebAddress(address) {
    const lower = lowerAscii(address);
    return ["https:", "http:", "ftp:"].some((scheme) => lower.startsWith(scheme));
  }

  function mentionsPasswordWord(html) {
    return lowerAscii(html).includes("password");
  }

  // "text" (also no type or an unknown one), "password" or "other" (never written).
  function classifyInputType(type) {
    const lower = lowerAscii(trimAscii(type));
    if (lower === "password") return "password";
    if (TEXT_TYPES.includes(lower)) return "text";
    if (OTHER_TYPES.includes(lower)) return "other";
    return "text";
  }

  const looksLikeUserField = (name) => containsAny(name, ["user", "id", "name", "log"]);
  const looksLikePasswordField = (name) => containsAny(name, ["pa", "pw", "ps"]);

  // facts: [{name, type}] in document order. The first text input with a user name, then the
  // first password input with a password name after it; no password field without a user field.
  function chooseLoginFields(facts) {
    const fields = {};
    let i = 0;
    for (; i < facts.length && fields.user === undefined; ++i)
      if (classifyInputType(facts[i].type) === "text" && looksLikeUserField(facts[i].name)) fields.user = i;
    for (; fields.user !== undefined && i < facts.length; ++i)
      if (classifyInputType(facts[i].type) === "password" && looksLikePasswordField(facts[i].name)) {
        fields.password = i;
        break;
      }
    return fields;
  }

  // The inputs of one document (never of its frames) that a login goes into: {user, password}
  // elements, either missing. A page whose body lacks the word "password" has none.
  function loginFieldsOf(doc) {
    if (doc.body && !mentionsPasswordWord(doc.body.outerHTML)) return {};
    const inputs = Array.from(doc.getElementsByTagName("input"));
    const facts = inputs.map((input) => ({ name: input.getAttribute("name") || "", type: input.getAttribute("type") || "" }));
    const fields = chooseLoginFields(facts);
    return {
      user: fields.user === undefined ? undefined : inputs[fields.user],
      password: fields.password === undefined ? undefined : inputs[fields.password],
    };
  }

  return { isWebAddress, mentionsPasswordWord, classifyInputType, looksLikeUserField, looksLikePasswordField,
           chooseLoginFields, loginFieldsOf };
})();
