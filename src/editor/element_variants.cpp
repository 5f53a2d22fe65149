#include "editor/element_variants.h"

namespace kortie::editor {

tVariants VariantsOf(language::tElementCode code)
{
    switch (language::CodeBits(code)) {
    case 200231:
    case 200232:
    case 200234:
    case 200235: return {{200236, 200052, 200237, 200061, 200102, 200103, 200104, 200105, 200106, 200097, 200238}, false};
    case 200260: return {{200139, 200262, 200133, 200134, 200261}, false};
    case 200245: return {{200239, 200240, 200287, 200241, 200242, 200243, 200244}, true};
    case 200265: return {{200102, 200103, 200104, 200105, 200106, 200238}, true};
    case 200290: return {{200036, 200291}, true};
    default: return {};
    }
}

}  // namespace kortie::editor
