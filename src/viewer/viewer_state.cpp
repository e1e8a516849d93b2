#include "viewer/viewer_state.h"

namespace arkivo {

std::unique_ptr<ViewerState> ViewerState::create(Workspace& ws) {
    return std::make_unique<ViewerState>(ws);
}

}  // namespace arkivo
