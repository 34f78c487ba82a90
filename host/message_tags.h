#ifndef DOVIN_HOST_MESSAGE_TAGS_H_
#define DOVIN_HOST_MESSAGE_TAGS_H_

// The tags of the messages that carry a request and a forwarded call, as the
// library and its host both read and write them. Values sit at index 0
// unless a tag says otherwise.
namespace dovin::message_tag {

inline constexpr int kCleared = 3;  // sent as 0 in a forwarded call
inline constexpr int kSubsystem = 4;
inline constexpr int kFunction = 5;
inline constexpr int kCallerValue = 6;  // given by the forwarding caller, else passed on
inline constexpr int kReturnCode = 7;    // of an answer
inline constexpr int kBody = 8;          // raw: a packed record set
inline constexpr int kSender = 10;       // of an answer: sender at index 0, plug-in ID at 3
inline constexpr int kTimeoutFloor = 15;  // milliseconds
inline constexpr int kErrorText = 20;    // of an answer
inline constexpr int kPassedOn = 44;
inline constexpr int kNode = 46;
inline constexpr int kTrace = 52;

}  // namespace dovin::message_tag

#endif  // DOVIN_HOST_MESSAGE_TAGS_H_
