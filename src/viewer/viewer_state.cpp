/*
 * Builds the viewer state bound to the session whose options it loads by.
 */
#include "viewer/viewer_state.h"

namespace arkivo {

std::unique_ptr<ViewerState> ViewerState::create(ConversionSession& session) {
    return std::make_unique<ViewerState>(session);
}

}  // namespace arkivo
