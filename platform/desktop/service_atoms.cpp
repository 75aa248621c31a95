// The global atoms at the desktop service, shared by every program of the PC.
#include "desktop/service_state.h"

namespace platform::desktop::serving {

bool Service::atomRequest(int id, Frame& f) {
    Reader& r = f.payload;
    switch (f.kind) {
    case Kind::atomAdd:
        answer(id, f.id, Writer().u16(atoms_.add(r.text())));
        break;
    case Kind::atomFind:
        answer(id, f.id, Writer().u16(atoms_.find(r.text())));
        break;
    case Kind::atomName: {
        std::optional<std::string> name = atoms_.name(r.u16());
        answer(id, f.id, Writer().u8(name.has_value()).text(name.value_or("")));
        break;
    }
    case Kind::atomDelete:
        answer(id, f.id, Writer().u8(atoms_.release(r.u16())));
        break;
    default:
        return false;
    }
    return true;
}

}  // namespace platform::desktop::serving
