// The browser double's object base, text and connection points (see com_nodes.h).
#include "tests/autologin/browser_double/com_nodes.h"

namespace browser_double::com {

const CLSID kUnmarshalClass = {0x6b1f2c4e, 0x8d3a, 0x4f57, {0x9a, 0x1e, 0x2c, 0x74, 0x5b, 0x0d, 0x93, 0xa8}};

// The counter is shared by every BrowserNode of the process.
int g_liveBrowsers = 0;

std::wstring Wide(const std::string& text)
{
    // Both conversions make two passes: the first measures, the second fills a buffer of exactly
    // that size, using the same code page both ways. An empty input yields an empty result.
    const int n = MultiByteToWideChar(949, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(949, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

std::string Narrow(const wchar_t* text, UINT length)
{
    const int n = WideCharToMultiByte(949, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(949, 0, text, static_cast<int>(length), narrow.data(), n, nullptr, nullptr);
    return narrow;
}

BSTR NewBstr(const std::string& text)
{
    const std::wstring wide = Wide(text);
    // The caller owns the BSTR and must free it.
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

HRESULT STDMETHODCALLTYPE NotImplemented() { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE FaceQueryInterface(void* self, REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    Node* node = NodeOf(self);
    // IUnknown always maps to the primary face, so every face of a node reports one identity.
    Face* face = IsEqualIID(iid, IID_IUnknown) ? node->Primary() : node->Find(iid);
    *object = face;
    if (face == nullptr) return E_NOINTERFACE;
    node->AddRef();
    return S_OK;
}

ULONG STDMETHODCALLTYPE FaceAddRef(void* self)
{
    NodeOf(self)->AddRef();
    // The return value is fixed and does not report the node's count.
    return 2;
}

ULONG STDMETHODCALLTYPE FaceRelease(void* self)
{
    // This may delete the node; 1 is returned regardless.
    NodeOf(self)->Release();
    return 1;
}

HRESULT STDMETHODCALLTYPE NoTypeInfo(void*, UINT* count)
{
    // Reporting zero type infos tells callers not to ask for any.
    if (count) *count = 0;
    return S_OK;
}

// A table of slots for a C vtable type: IUnknown's three, IDispatch's count when asked, the rest
// E_NOTIMPL until set by name.
HRESULT STDMETHODCALLTYPE PointAdvise(IConnectionPoint* self, IUnknown* sink, DWORD* cookie)
{
    auto* point = static_cast<PointNode*>(Self(self));
    IDispatch* dispatch = nullptr;
    // The reference from QueryInterface is the one the sinks map holds until Unadvise or the
    // point's destruction. A sink without IDispatch gets E_POINTER.
    if (sink == nullptr || cookie == nullptr || FAILED(IUnknown_QueryInterface(sink, IID_IDispatch, reinterpret_cast<void**>(&dispatch))))
        return E_POINTER;
    *cookie = point->nextCookie++;
    point->sinks[*cookie] = dispatch;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE PointUnadvise(IConnectionPoint* self, DWORD cookie)
{
    auto* point = static_cast<PointNode*>(Self(self));
    const auto found = point->sinks.find(cookie);
    if (found == point->sinks.end()) return CONNECT_E_NOCONNECTION;
    IDispatch* sink = found->second;
    // The entry is erased before the release, so a release that reenters the point finds the sink
    // already gone.
    point->sinks.erase(found);
    IDispatch_Release(sink);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE PointInterface(IConnectionPoint* self, IID* iid)
{
    if (iid == nullptr) return E_POINTER;
    *iid = static_cast<PointNode*>(Self(self))->events;
    return S_OK;
}

const IConnectionPointVtbl* PointTable()
{
    static const Table<IConnectionPointVtbl> table = [] {
        Table<IConnectionPointVtbl> t(false);
        t.vtbl.Advise = &PointAdvise;
        t.vtbl.Unadvise = &PointUnadvise;
        t.vtbl.GetConnectionInterface = &PointInterface;
        return t;
    }();
    return &table.vtbl;
}

// Face 0 is the only face, and Find returns it for IID_IConnectionPoint.
PointNode::PointNode(const IID& eventsIid) : events(eventsIid) { faces[0] = {PointTable(), this}; }

// The connection point container face of a node that has one point.
HRESULT STDMETHODCALLTYPE FindPoint(IConnectionPointContainer* self, REFIID iid, IConnectionPoint** point);

const IConnectionPointContainerVtbl* ContainerTable()
{
    static const Table<IConnectionPointContainerVtbl> table = [] {
        Table<IConnectionPointContainerVtbl> t(false);
        t.vtbl.FindConnectionPoint = &FindPoint;
        return t;
    }();
    return &table.vtbl;
}

HRESULT STDMETHODCALLTYPE FindPoint(IConnectionPointContainer* self, REFIID iid, IConnectionPoint** point)
{
    *point = nullptr;
    // BrowserNode and ShellNode derive from both Node and EventSource, so the cross-cast finds
    // their point. Other nodes get CONNECT_E_NOCONNECTION.
    auto* source = dynamic_cast<EventSource*>(NodeOf(self));
    if (source == nullptr || !IsEqualIID(iid, source->Point()->events)) return CONNECT_E_NOCONNECTION;
    // The caller receives its own reference to the point.
    source->Point()->AddRef();
    *point = source->Point()->As<IConnectionPoint>();
    return S_OK;
}

}  // namespace browser_double::com
