// The wobble at real speed whatever the frame rate. The filter steps its phase by TIMEDELTA capped
// at 0.1 s per frame, as the plug-in does: a host's cap on its frame time, so that a stall does not
// jump the wobble. A slow preview is no stall: a longer gap is drawn as one 0.1 s step at the speed
// that covers the gap, since "Animate" acts through the phase alone.
export const maxTimeStep = 0.1;

// host: an IsfHost; size: { width, height }; elapsed: seconds since the last frame; speedInput: the
// ISF input name of "Animate", speed: its value.
export function drawAtRealSpeed(host, { size, elapsed, speedInput, speed }) {
  if (elapsed <= maxTimeStep) {
    host.draw({ ...size, timeDelta: elapsed });
    return;
  }
  host.setValue(speedInput, (speed * elapsed) / maxTimeStep);
  host.draw({ ...size, timeDelta: maxTimeStep });
  host.setValue(speedInput, speed);
}
