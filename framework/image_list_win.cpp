// Image list creation and additions.
#include "framework/image_list.h"

namespace fw {

ImageList ImageList::Create(int width, int height, UINT flags, int initial, int grow)
{
    // ImageList_Create returns NULL on failure, which leaves a null list whose Add calls return -1
    // and whose Count is 0.
    return ImageList(ImageList_Create(width, height, flags, initial, grow));
}

int ImageList::AddBitmap(HBITMAP image, HBITMAP mask) const noexcept
{
    // Every Add checks for a null list first and returns -1 instead of calling the API.
    return m_list ? ImageList_Add(m_list.get(), image, mask) : -1;
}

int ImageList::AddMasked(HBITMAP image, COLORREF key) const noexcept
{
    return m_list ? ImageList_AddMasked(m_list.get(), image, key) : -1;
}

int ImageList::AddIcon(HICON icon) const noexcept
{
    return m_list ? ImageList_AddIcon(m_list.get(), icon) : -1;
}

}  // namespace fw
