#pragma once

namespace zv {

// With motion off, a turn of a mouse wheel moves the view under the pointer
// by its step at once instead of setting off Qt Quick's glide (a flick that
// slows to a stop over several frames). A touchpad's pixel steps already
// move the view as they come and are left as they are. Installed once per
// process; each view asks the motion switch of its own engine.
void installWheelSteps();

} // namespace zv
