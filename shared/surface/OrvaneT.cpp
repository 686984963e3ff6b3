/*
 * Sets up the transport unit's volume encoder, applies its MIDI steps and sends the colour of its
 * RGB LED. Controller events arrive through the notification centre, are narrowed to the two
 * volume ids, and end in ApplyEncoderStep on the matching element. Colours go the other way, as a
 * command through the main surface object.
 */
#include "OrvaneT.h"

#include "DeviceEventKinds.h"
#include "DeviceEvents.h"
#include "EncoderStep.h"
#include "IsPontrelHost.h"
#include "LedRingElement.h"
#include "MidiMessagePayload.h"
#include "NotificationCenter.h"
#include "OrvaneConsts.h"
#include "Talvex.h"
#include "UnscaledColorBytes.h"

OrvaneT::OrvaneT(Talvex* main) : TalvexT(main, 0) {
  CreateEncoders();
  SetDeviceSerial(QStringLiteral("OrvaneT"));
  // Registered after CreateEncoders, so the handler finds the encoder list filled from its first
  // event.
  NotificationCenter::Default().AddObserver(
      DeviceEvents::EventKeyMidiMessageReceived,
      [this](const Notification& n) { Main_MidiMessageReceived(n); }, this,
      DeviceEventKinds::Midi({MidiMessageType::controller}));
}

void OrvaneT::CreateEncoders() {
  //% "Miscellaneous"
  const QString misc = qtTrId("sMisc");
  //% "Rotate"
  const QString rotate = qtTrId("sRotate");
  //% "pressed"
  const QString pressed = qtTrId("tEncoderPressed");
  //% "Down"
  const QString down = qtTrId("sDown");
  const LedRingList encoders = {
      LedRingElement::Group(misc),
      std::make_shared<LedRingElement>(
          LedRingElement::Element{.InternalID = OrvaneConsts::IDEncTranspVolume,
                                  .Anchestor = this,
                                  .ReadableName = QStringLiteral("Vol"),
                                  .GroupeName = misc,
                                  .MaybeNotAvailable = true,
                                  .HasLedRing = true}),
      std::make_shared<LedRingElement>(LedRingElement::Element{
          .InternalID = OrvaneConsts::IDEncTranspVolumePressed,
          .Anchestor = this,
          .ReadableName = QStringLiteral("Vol ") + down,
          .GroupeName = misc + QStringLiteral(" (") + rotate + u' ' + pressed + u')',
          .MaybeNotAvailable = true,
          .CanBeEnabled = true}),
  };
  SetEncoders(encoders);
  // Without an active list no transport ring value would ever reach the surface.
  SetCurrentlyActiveEncoders(encoders);
}

void OrvaneT::Main_MidiMessageReceived(const Notification& n) {
  if (IsPontrelHost()) return;
  const auto midi = MidiMessagePayload::MessageOf(n);
  if (!midi || midi->Type() != MidiMessageType::controller) return;
  const int d1 = midi->Data1();
  if (d1 != OrvaneConsts::IDEncTranspVolume && d1 != OrvaneConsts::IDEncTranspVolumePressed) return;
  for (const auto& ring : Encoders()) {
    // Group headers are skipped before the id is compared, since they stand for no encoder.
    // Controller 4 passes the header and the turned element, then matches the pressed one, which
    // gets Data2 as its step.
    if (!ring->isGroup() && ring->InternalID() == d1) return ApplyEncoderStep(*ring, midi->Data2());
  }
}

// Sends nothing without a main object or when the colour yields no bytes. For the bytes 255, 0, 0
// the command is 0A B6 00 00 FF 00 00.
void OrvaneT::SetRgbLed(const QColor& color) {
  if (Main() == nullptr) return;
  const auto rgb = UnscaledColorBytes(color);
  if (!rgb) return;
  const char payload[] = {0x0A,
                          static_cast<char>(0xB6),
                          0,
                          0,
                          static_cast<char>((*rgb)[0]),
                          static_cast<char>((*rgb)[1]),
                          static_cast<char>((*rgb)[2])};
  // The explicit size is needed: the payload contains zero bytes, and without a length QByteArray
  // would stop at the first one.
  Main()->SendCommand(QByteArray(payload, sizeof payload));
}
