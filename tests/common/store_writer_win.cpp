// A store writer for the atomic-save test: saves two large contents in turn until it is killed.
#include <string>

#include "common/store_file.h"

int main(int argc, char** argv)
{
    if (argc < 2) return 2;
    kcommon::StoreData a, b;
    a.Set("Big", "Mark", "a");
    a.Set("Big", "Fill", std::string(200000, 'a'));
    b.Set("Big", "Mark", "b");
    b.Set("Big", "Fill", std::string(200000, 'b'));
    for (unsigned i = 0;; ++i) kcommon::SaveStoreFile(argv[1], i % 2 ? a : b);
}
