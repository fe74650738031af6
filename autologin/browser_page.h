// Browser pages through the HTML engine's COM interfaces: a browser's document as the filling
// steps see it, and the page of the top-most browser window for the add dialog.
#pragma once

#include <winsock2.h>
#include <windows.h>
#include <mshtml.h>

#include <memory>
#include <string>

#include "autologin/browser_com.h"
#include "autologin/browser_fill.h"

namespace autologin {

// The document a browser (a top window's or a frame's) shows; empty when it has none.
ComRef<IHTMLDocument2> DocumentOfBrowser(IDispatch* browser);

// The filling steps' view of a document (a null document gives null).
std::unique_ptr<PageDocument> MakeComDocument(ComRef<IHTMLDocument2> document);

// The first top-level window of class "IEFrame", or null.
HWND FindTopBrowserFrame();

// The document of a browser frame window, asked of its "Internet Explorer_Server" child with the
// registered message "WM_HTML_GETOBJECT" (1 s at most, not waiting on a hung window) and the
// accessibility library's ObjectFromLresult. Empty on any failure.
ComRef<IHTMLDocument2> DocumentOfFrameWindow(HWND frame);

// A document's address and the text of its first title element.
bool PageAddressAndTitle(IHTMLDocument2* document, std::string& url, std::string& title);

// The address and title of the top-most browser window's page; false (both empty) when there is
// no browser window or its page cannot be read.
bool GetTopBrowserPage(std::string& url, std::string& title);

}  // namespace autologin
