// One side of a comparison of PCs: the PC as it is now, as a snapshot kept it, or as a fresh PC of
// the same settings is made.
#pragma once

#include "snapshot/pc_tree.h"
#include "snapshot/snapshot_store.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace tvpc {

class PcState {
public:
    virtual ~PcState() = default;
    virtual const Tree& tree() const = 0;
    // The content of the file PATH of the tree.
    virtual std::string content(const std::string& path) = 0;
};

// The PC in ROOT as it is now; STORE remembers the digests of its files.
std::unique_ptr<PcState> livePc(SnapshotStore& store);
// What the snapshot NAME of STORE holds.
std::unique_ptr<PcState> snapshotPc(SnapshotStore& store, const std::string& name);
// A fresh PC made as tvpc init makes it, with the settings of the PC of LIVE, in a temporary
// folder that goes with the state.
std::unique_ptr<PcState> freshPc(SnapshotStore& live);

}  // namespace tvpc
