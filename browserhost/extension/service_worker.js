// The extension's service worker: one connection to the native host for the browser session,
// and an answer for each frame that asks, about that frame's own origin as the browser reports
// it. What a page says about itself is never believed.
"use strict";

const HOST_NAME = "com.kelvara.browser_host";

let port = null;
let nextId = 1;
const waiting = new Map();  // request id -> resolve

function hostPort() {
  if (port) return port;
  port = chrome.runtime.connectNative(HOST_NAME);
  port.onMessage.addListener((answer) => {
    const resolve = waiting.get(answer && answer.id);
    if (!resolve) return;
    waiting.delete(answer.id);
    resolve(answer);
  });
  port.onDisconnect.addListener(() => {
    // The host ended or is not installed: the frames asking get no login, and the next question
    // starts the host again.
    void chrome.runtime.lastError;
    port = null;
    for (const resolve of waiting.values()) resolve({ status: "unavailable" });
    waiting.clear();
  });
  return port;
}

function ask(origin) {
  return new Promise((resolve) => {
    const id = nextId++;
    waiting.set(id, resolve);
    try {
      hostPort().postMessage({ id, origin });
    } catch (error) {
      waiting.delete(id);
      resolve({ status: "unavailable" });
    }
  });
}

// The host is started as soon as this worker runs, so that the first login page does not wait
// for it; the two listeners have the browser run the worker as it starts and when the extension
// is installed, before any page asks.
hostPort();
chrome.runtime.onStartup.addListener(hostPort);
chrome.runtime.onInstalled.addListener(hostPort);

chrome.runtime.onMessage.addListener((message, sender, sendResponse) => {
  if (sender.id !== chrome.runtime.id || !sender.tab || typeof sender.frameId !== "number") return false;
  if (!message || message.kind !== "login") return false;
  const origin = sender.origin;
  if (typeof origin !== "string" || !/^https?:\/\/[^/]+$/.test(origin)) return false;
  // The reply goes to the asking frame only.
  ask(origin).then((answer) => {
    if (answer.status === "found") sendResponse({ status: "found", userid: answer.userid, passwd: answer.passwd });
    else sendResponse({ status: answer.status });
  });
  return true;
});
