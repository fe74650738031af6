// The browser double's HTML elements and element collections (see com_nodes.h).
#include "tests/autologin/browser_double/com_nodes.h"

#include <algorithm>
#include <cctype>

namespace browser_double::com {

// Each face leads back to its node, so every element slot below reads its ElementNode this way.
ElementNode* ElementOf(void* face) { return static_cast<ElementNode*>(NodeOf(face)); }

HRESULT STDMETHODCALLTYPE ElementOuterHtml(IHTMLElement* self, BSTR* html)
{
    ElementNode* element = ElementOf(self);
    *html = NewBstr(element->kind == ElementNode::Kind::kBody ? element->page->body : "<" + element->tag + ">");
    return S_OK;
}

HRESULT STDMETHODCALLTYPE ElementTagName(IHTMLElement* self, BSTR* tag)
{
    *tag = NewBstr(ElementOf(self)->tag);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE InputName(IHTMLInputTextElement* self, BSTR* name)
{
    ElementNode* element = ElementOf(self);
    *name = NewBstr(element->page->inputs[element->index].name);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE InputType(IHTMLInputTextElement* self, BSTR* type)
{
    ElementNode* element = ElementOf(self);
    *type = NewBstr(element->page->inputs[element->index].type);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE InputValue(IHTMLInputTextElement* self, BSTR* value)
{
    ElementNode* element = ElementOf(self);
    *value = NewBstr(element->page->inputs[element->index].value);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE InputPutValue(IHTMLInputTextElement* self, BSTR value)
{
    ElementNode* element = ElementOf(self);
    // The value is written into the shared HtmlPage, which is where BrowserDouble::Page reads what
    // the watcher left. The length comes from SysStringLen, so a null BSTR stores an empty string.
    element->page->inputs[element->index].value = Narrow(value, SysStringLen(value));
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TitleText(IHTMLTitleElement* self, BSTR* text)
{
    *text = NewBstr(ElementOf(self)->page->title);
    return S_OK;
}

ElementNode::ElementNode(std::shared_ptr<HtmlPage> p, Kind k, std::string t, std::size_t i)
    : page(std::move(p)), kind(k), tag(std::move(t)), index(i)
{
    // Three static tables are built once and shared by all elements.
    static const Table<IHTMLElementVtbl> element = [] {
        Table<IHTMLElementVtbl> t(true);
        t.vtbl.get_outerHTML = &ElementOuterHtml;
        t.vtbl.get_tagName = &ElementTagName;
        return t;
    }();
    static const Table<IHTMLInputTextElementVtbl> input = [] {
        Table<IHTMLInputTextElementVtbl> t(true);
        t.vtbl.get_name = &InputName;
        t.vtbl.get_type = &InputType;
        t.vtbl.get_value = &InputValue;
        t.vtbl.put_value = &InputPutValue;
        return t;
    }();
    static const Table<IHTMLTitleElementVtbl> title = [] {
        Table<IHTMLTitleElementVtbl> t(true);
        t.vtbl.get_text = &TitleText;
        return t;
    }();
    faces[0] = {&element.vtbl, this};
    // Face 1 is set only for inputs and titles, matching the kinds for which Find returns it.
    if (kind == Kind::kInput) faces[1] = {&input.vtbl, this};
    if (kind == Kind::kTitle) faces[1] = {&title.vtbl, this};
}

HRESULT STDMETHODCALLTYPE CollectionLength(IHTMLElementCollection* self, LONG* length)
{
    *length = static_cast<LONG>(CollectionOf(self)->items.size());
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CollectionItem(IHTMLElementCollection* self, VARIANT name, VARIANT, IDispatch** item)
{
    *item = nullptr;
    VARIANT index;
    VariantInit(&index);
    // Only the first VARIANT is used, coerced to an integer position; the second argument is
    // ignored.
    if (FAILED(VariantChangeType(&index, &name, 0, VT_I4))) return E_INVALIDARG;
    CollectionNode* collection = CollectionOf(self);
    // Out of range returns S_OK with *item null: with length 3, item(3) gives null.
    if (index.lVal < 0 || static_cast<std::size_t>(index.lVal) >= collection->items.size()) return S_OK;
    Node* node = collection->items[static_cast<std::size_t>(index.lVal)].node;
    node->AddRef();
    *item = reinterpret_cast<IDispatch*>(node->Primary());
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CollectionTags(IHTMLElementCollection* self, VARIANT tag, IDispatch** result)
{
    // On a non-BSTR tag, *result is left unset.
    if (tag.vt != VT_BSTR) return E_INVALIDARG;
    std::string wanted = Narrow(tag.bstrVal, SysStringLen(tag.bstrVal));
    // The wanted tag is upper-cased, because Tagged holds upper-case tags, so "input" matches
    // "INPUT".
    std::transform(wanted.begin(), wanted.end(), wanted.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    std::vector<Tagged> items;
    for (const Tagged& item : CollectionOf(self)->items)
        if (item.tag == wanted) {
            // The new collection holds its own reference to each match, released by its
            // destructor.
            item.node->AddRef();
            items.push_back(item);
        }
    *result = reinterpret_cast<IDispatch*>((new CollectionNode(std::move(items)))->Primary());
    return S_OK;
}

CollectionNode::CollectionNode(std::vector<Tagged> list) : items(std::move(list))
{
    static const Table<IHTMLElementCollectionVtbl> table = [] {
        Table<IHTMLElementCollectionVtbl> t(true);
        t.vtbl.get_length = &CollectionLength;
        t.vtbl.item = &CollectionItem;
        t.vtbl.tags = &CollectionTags;
        return t;
    }();
    faces[0] = {&table.vtbl, this};
}

}  // namespace browser_double::com
