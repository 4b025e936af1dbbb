/*
 * Translates between message structs and packets made of a type byte and then untagged fields in a
 * fixed order. Since nothing in a packet names its fields, a write() and the read() for the same
 * message must agree on order, width and step size, and change together. encode() picks the
 * write() from the variant's current alternative; decode() checks the size, switches on the type
 * byte and lets readWhole() accept the message only if every byte was used. Snapshots are the
 * exception: their bytes pass through unparsed.
 */
#include "framework/online/MessageCodec.h"

#include <type_traits>

#include "framework/DeathCause.h"
#include "framework/online/ByteReader.h"
#include "framework/online/ByteWriter.h"

namespace online {

namespace {

/// Sizes of the visible area and of the world travel in eighths of a unit.
constexpr float kSizeSteps = 8.0f;
/// Rates a client divides by: never 0, never more than a display could use.
constexpr std::uint32_t kMaxRate = 1000;
// The highest cause readCause() accepts. A kind with a higher value would be refused until this
// constant moves with it.
constexpr auto kLastCause = static_cast<std::uint8_t>(DeathCause::Kind::Wall);
// The same bound for refusals: a reason with a higher value fails to decode until this follows.
constexpr auto kLastReason = static_cast<std::uint32_t>(Reason::ClientLeft);

// The bits of an input frame's head varint, under the gap to the frame before.
constexpr std::uint32_t kSteeringBit = 1u;
constexpr std::uint32_t kActionBit = 2u;
// Set when the angle equals the previous frame's; the two angle bytes are then left out.
constexpr std::uint32_t kSameAngleBit = 4u;
// The gap sits above the three flag bits, so a new flag needs a larger shift here.
constexpr int kGapShift = 3;

constexpr std::uint8_t kPersonBit = 1u;

void writeType(ByteWriter& out, MessageType type) { out.writeU8(static_cast<std::uint8_t>(type)); }

// --- Client to server -------------------------------------------------------

void write(ByteWriter& out, const Hello& hello) {
    writeType(out, MessageType::Hello);
    // The version goes first and in a fixed width, because a reader of another version stops right
    // after it.
    out.writeU16(hello.protocolVersion);
    out.writeText(hello.programVersion, kMaxTextBytes);
    out.writeText(hello.mode, kMaxTextBytes);
    out.writeNickname(hello.nickname);
    out.writeText(hello.skinKey, kMaxTextBytes);
    out.writeText(hello.colorKey, kMaxTextBytes);
    // Eighths lose a little: 1280.3 becomes 10242 steps and reads back as 1280.25.
    out.writeQuantizedU(hello.viewWidth, kSizeSteps);
    out.writeQuantizedU(hello.viewHeight, kSizeSteps);
}

void write(ByteWriter& out, const Play& play) {
    writeType(out, MessageType::Play);
    out.writeNickname(play.nickname);
    out.writeText(play.skinKey, kMaxTextBytes);
    out.writeText(play.colorKey, kMaxTextBytes);
}

void write(ByteWriter& out, const Input& input) {
    writeType(out, MessageType::Input);
    out.writeVarU32(input.ackedSnapshot);
    // The newest frames, each newer than the one before it.
    std::vector<const InputFrame*> frames;
    // Collects pointers into input.frames and skips a frame that is not newer than the last one
    // kept: 5, 7, 6, 8 goes out as 5, 7, 8. The gap below relies on this rising order, as an
    // unsigned difference would wrap otherwise.
    for (const InputFrame& frame : input.frames) {
        if (frames.empty() || frame.sequence > frames.back()->sequence) frames.push_back(&frame);
    }
    // Cuts from the front, so the newest frames stay and the count is one the reader accepts.
    if (frames.size() > kInputsPerPacket) frames.erase(frames.begin(), frames.end() - kInputsPerPacket);
    out.writeU8(static_cast<std::uint8_t>(frames.size()));
    const InputFrame* previous = nullptr;
    for (const InputFrame* frame : frames) {
        // Take frames 10 and 12, both steering at the same angle. The first is written as 10, head
        // 1 and its angle. The second has gap 12 - 10 - 1 = 1, so its head is (1 << 3) | 4 | 1 =
        // 13: one byte, with no angle after it.
        std::uint32_t head = (frame->steering ? kSteeringBit : 0u) | (frame->action ? kActionBit : 0u);
        const bool sameAngle = previous != nullptr && previous->angle == frame->angle;
        if (sameAngle) head |= kSameAngleBit;
        if (previous == nullptr) {
            // The first frame has no predecessor to count from, so its sequence is written in full
            // and its head carries flags alone.
            out.writeVarU32(frame->sequence);
            out.writeVarU32(head);
        } else {
            // Consecutive frames have gap 0, which keeps the head to one byte. The gap is held in
            // 64 bits because shifting a large one by three would lose its top bits in 32.
            const std::uint64_t gap = frame->sequence - previous->sequence - 1u;
            out.writeVarU64((gap << kGapShift) | head);
        }
        if (!sameAngle) out.writeU16(frame->angle);
        previous = frame;
    }
}

void write(ByteWriter& out, const View& view) {
    writeType(out, MessageType::View);
    out.writeQuantizedU(view.viewWidth, kSizeSteps);
    out.writeQuantizedU(view.viewHeight, kSizeSteps);
}

void write(ByteWriter& out, const Leave&) { writeType(out, MessageType::Leave); }

// --- Server to client -------------------------------------------------------

void write(ByteWriter& out, const Welcome& welcome) {
    writeType(out, MessageType::Welcome);
    out.writeText(welcome.serverName, kMaxTextBytes);
    out.writeVarU32(welcome.room);
    out.writeVarU32(welcome.playerId);
    out.writeQuantizedU(welcome.worldWidth, kSizeSteps);
    out.writeQuantizedU(welcome.worldHeight, kSizeSteps);
    // The reader refuses a rate of 0 or one above kMaxRate, so either value here makes the whole
    // welcome undecodable.
    out.writeVarU32(welcome.stepRate);
    out.writeVarU32(welcome.snapshotRate);
    out.writeVarU32(welcome.people);
    out.writeVarU32(welcome.maxPeople);
}

void write(ByteWriter& out, const Refusal& refusal) {
    writeType(out, MessageType::Refusal);
    out.writeU32(static_cast<std::uint32_t>(refusal.reason));
}

void write(ByteWriter& out, const Spawned& spawned) {
    writeType(out, MessageType::Spawned);
    out.writeVarU32(spawned.playerId);
    out.writeVarU32(spawned.step);
}

void write(ByteWriter& out, const GameEnded& ended) {
    writeType(out, MessageType::GameEnded);
    out.writeVarI64(ended.score);
    out.writeVarU32(ended.seconds);
    out.writeU8(ended.cause);
    out.writeNickname(ended.killerName);
    out.writeVarU32(ended.diamonds);
}

void write(ByteWriter& out, const Leaderboard& board) {
    writeType(out, MessageType::Leaderboard);
    // Rows past the limit are dropped, since the reader refuses a larger count. The count written
    // is that of the rows kept, not of board.rows.
    const std::size_t rows = std::min(board.rows.size(), kLeaderboardRows);
    out.writeVarU32(static_cast<std::uint32_t>(rows));
    for (std::size_t i = 0; i < rows; ++i) {
        const LeaderboardRow& row = board.rows[i];
        out.writeVarU32(row.playerId);
        out.writeU8(row.person ? kPersonBit : 0u);
        out.writeNickname(row.name);
        out.writeVarI64(row.score);
    }
    // Sent apart from the rows, so the rank and score arrive even when no row carries them.
    out.writeVarU32(board.ownRank);
    out.writeVarI64(board.ownScore);
    out.writeVarU32(board.people);
}

void write(ByteWriter& out, const PlayerEnded& ended) {
    writeType(out, MessageType::PlayerEnded);
    out.writeVarU32(ended.victimId);
    out.writeNickname(ended.victimName);
    out.writeVarU32(ended.killerId);
    out.writeNickname(ended.killerName);
    out.writeU8(ended.cause);
}

void write(ByteWriter& out, const DiamondPicked& picked) {
    writeType(out, MessageType::DiamondPicked);
    out.writeVarU32(picked.count);
}

// Writes no type byte of its own: snapshot.bytes must already begin with MessageType::Snapshot,
// the byte decode() switches on.
void write(ByteWriter& out, const SnapshotPacket& snapshot) { out.writeBytes(snapshot.bytes); }

// --- Reading ----------------------------------------------------------------

std::uint8_t readCause(ByteReader& in) {
    const std::uint8_t cause = in.readU8();
    // fail() only marks the reader. The bad value is still returned, but readWhole() then drops
    // the message that holds it.
    if (cause > kLastCause) in.fail("a cause of death is out of range (" + std::to_string(cause) + ")");
    return cause;
}

// max must not exceed 0xFFFF, or the cast would silently cut an accepted value.
auto readU16Max(ByteReader& in, std::uint32_t max, const char* what) {
    return static_cast<std::uint16_t>(in.readVarU32Max(max, what));
}

void read(ByteReader& in, Hello& hello) {
    hello.protocolVersion = in.readU16();
    // What follows the version is that version's layout: a server reads no
    // further and answers with its refusal, which every version can read.
    if (hello.protocolVersion != kProtocolVersion) {
        // Consuming the rest lets finish() succeed, so the message decodes with only its version
        // read. The other fields keep what they were constructed with, so the caller must compare
        // the version before using them.
        in.readBytes(in.remaining());
        return;
    }
    hello.programVersion = in.readText(kMaxTextBytes);
    hello.mode = in.readText(kMaxTextBytes);
    hello.nickname = in.readNickname();
    hello.skinKey = in.readText(kMaxTextBytes);
    hello.colorKey = in.readText(kMaxTextBytes);
    hello.viewWidth = in.readQuantizedU(kSizeSteps);
    hello.viewHeight = in.readQuantizedU(kSizeSteps);
}

void read(ByteReader& in, Play& play) {
    play.nickname = in.readNickname();
    play.skinKey = in.readText(kMaxTextBytes);
    play.colorKey = in.readText(kMaxTextBytes);
}

void read(ByteReader& in, Input& input) {
    input.ackedSnapshot = in.readVarU32();
    const std::uint8_t count = in.readU8();
    // Tested before the reserve, so the byte from the packet cannot ask for more frames than one
    // packet may carry.
    if (count > kInputsPerPacket) {
        in.fail("too many input frames (" + std::to_string(count) + ")");
        return;
    }
    input.frames.reserve(count);
    for (std::uint8_t i = 0; i < count && in.ok(); ++i) {
        InputFrame frame;
        std::uint64_t head = 0;
        if (i == 0) {
            frame.sequence = in.readVarU32();
            // The limit of 3 bars kSameAngleBit from the first frame. Without it the angle line
            // below would call back() on an empty vector.
            head = in.readVarU32Max(kSteeringBit | kActionBit, "the first input frame's flags");
        } else {
            head = in.readVarU64();
            // Mirrors the writer: after sequence 10, a head of 13 gives 10 + 1 + (13 >> 3) = 12.
            // The sum is made in 64 bits, so a sequence past 32 bits is seen and refused instead
            // of wrapping to a small one.
            const std::uint64_t next = std::uint64_t{input.frames.back().sequence} + 1u + (head >> kGapShift);
            if (next > 0xFFFFFFFFu) in.fail("an input frame's sequence is out of range");
            frame.sequence = static_cast<std::uint32_t>(next);
        }
        frame.steering = (head & kSteeringBit) != 0;
        frame.action = (head & kActionBit) != 0;
        // back() is still the previous frame here, because this one is pushed only afterwards.
        frame.angle = (head & kSameAngleBit) != 0 ? input.frames.back().angle : in.readU16();
        input.frames.push_back(frame);
    }
}

void read(ByteReader& in, View& view) {
    view.viewWidth = in.readQuantizedU(kSizeSteps);
    view.viewHeight = in.readQuantizedU(kSizeSteps);
}

void read(ByteReader&, Leave&) {}

void read(ByteReader& in, Welcome& welcome) {
    welcome.serverName = in.readText(kMaxTextBytes);
    welcome.room = readU16Max(in, 0xFFFFu, "the room");
    welcome.playerId = in.readVarU32();
    welcome.worldWidth = in.readQuantizedU(kSizeSteps);
    welcome.worldHeight = in.readQuantizedU(kSizeSteps);
    welcome.stepRate = readU16Max(in, kMaxRate, "the step rate");
    welcome.snapshotRate = readU16Max(in, kMaxRate, "the snapshot rate");
    // readU16Max() bounds the rates from above only, so zero needs its own test.
    if (in.ok() && (welcome.stepRate == 0 || welcome.snapshotRate == 0)) in.fail("a rate is 0");
    welcome.people = readU16Max(in, 0xFFFFu, "the people in the room");
    welcome.maxPeople = readU16Max(in, 0xFFFFu, "the room's size");
}

void read(ByteReader& in, Refusal& refusal) {
    const std::uint32_t reason = in.readU32();
    if (reason > kLastReason) in.fail("a reason is out of range (" + std::to_string(reason) + ")");
    // The cast also runs for a reason just refused, but that message never gets past readWhole().
    refusal.reason = static_cast<Reason>(reason);
}

void read(ByteReader& in, Spawned& spawned) {
    spawned.playerId = in.readVarU32();
    spawned.step = in.readVarU32();
}

void read(ByteReader& in, GameEnded& ended) {
    ended.score = in.readVarI64();
    ended.seconds = in.readVarU32();
    ended.cause = readCause(in);
    ended.killerName = in.readNickname();
    ended.diamonds = in.readVarU32();
}

void read(ByteReader& in, Leaderboard& board) {
    // A row takes its id, flags, name length and score: 4 bytes at least.
    const std::size_t rows = in.readCount(kLeaderboardRows, 4, "leaderboard rows");
    // The count has been held to both the row limit and the bytes left, and is 0 after a failure,
    // so this reserve stays small.
    board.rows.reserve(rows);
    for (std::size_t i = 0; i < rows && in.ok(); ++i) {
        LeaderboardRow row;
        row.playerId = in.readVarU32();
        const std::uint8_t flags = in.readU8();
        // Only the lowest bit has a meaning; refusing the others keeps one spelling for each row.
        if (flags > kPersonBit) in.fail("a leaderboard row's flags are out of range");
        row.person = (flags & kPersonBit) != 0;
        row.name = in.readNickname();
        row.score = in.readVarI64();
        board.rows.push_back(std::move(row));
    }
    board.ownRank = in.readVarU32();
    board.ownScore = in.readVarI64();
    board.people = readU16Max(in, 0xFFFFu, "the people in the room");
}

void read(ByteReader& in, PlayerEnded& ended) {
    ended.victimId = in.readVarU32();
    ended.victimName = in.readNickname();
    ended.killerId = in.readVarU32();
    ended.killerName = in.readNickname();
    ended.cause = readCause(in);
}

void read(ByteReader& in, DiamondPicked& picked) { picked.count = in.readVarU32(); }

// Decodes into a local message and moves it to out only after finish() agrees, so on failure out
// keeps its old value and error gets the reader's first failure. On success error is left as it
// was. The type byte must already have been read from in.
template <typename Message, typename Variant>
bool readWhole(ByteReader& in, Variant& out, std::string& error) {
    Message message;
    read(in, message);
    if (!in.finish()) {
        error = in.error();
        return false;
    }
    out = std::move(message);
    return true;
}

template <typename Variant>
std::vector<std::uint8_t> encodeAny(const Variant& message) {
    // Unbounded: every message's bounds keep it within kMaxPacketBytes (the
    // tests hold each at its largest), and a cut packet would be worse than a
    // long one the transport refuses.
    ByteWriter out;
    // The visit resolves to the write() overload for the alternative held, so an alternative
    // without one does not compile.
    std::visit([&out](const auto& value) { write(out, value); }, message);
    return out.take();
}

// Refusing an empty packet here means that reading the type byte in decode() cannot fail. The
// upper bound is applied before any field is parsed.
bool checkSize(std::span<const std::uint8_t> packet, std::string& error) {
    if (packet.empty()) {
        error = "an empty packet";
        return false;
    }
    if (packet.size() > kMaxPacketBytes) {
        error = "a packet of " + std::to_string(packet.size()) + " bytes, over the limit";
        return false;
    }
    return true;
}

std::string unknownType(std::uint8_t type) {
    return "an unknown message type (" + std::to_string(type) + ")";
}

}  // namespace

std::vector<std::uint8_t> MessageCodec::encode(const ClientMessage& message) { return encodeAny(message); }

std::vector<std::uint8_t> MessageCodec::encode(const ServerMessage& message) { return encodeAny(message); }

// Accepts only the types a client sends. One meant for the other direction, such as Welcome, falls
// to the default and is reported as unknown.
bool MessageCodec::decode(std::span<const std::uint8_t> packet, ClientMessage& out, std::string& error) {
    if (!checkSize(packet, error)) return false;
    ByteReader in(packet);
    // Reading the type moves the cursor past it, so readWhole() starts at the first field.
    const std::uint8_t type = in.readU8();
    switch (static_cast<MessageType>(type)) {
        case MessageType::Hello:
            return readWhole<Hello>(in, out, error);
        case MessageType::Play:
            return readWhole<Play>(in, out, error);
        case MessageType::Input:
            return readWhole<Input>(in, out, error);
        case MessageType::View:
            return readWhole<View>(in, out, error);
        case MessageType::Leave:
            return readWhole<Leave>(in, out, error);
        default:
            error = unknownType(type);
            return false;
    }
}

// The counterpart for packets from the server, with the same size check and the same treatment of
// types from the other direction.
bool MessageCodec::decode(std::span<const std::uint8_t> packet, ServerMessage& out, std::string& error) {
    if (!checkSize(packet, error)) return false;
    ByteReader in(packet);
    const std::uint8_t type = in.readU8();
    switch (static_cast<MessageType>(type)) {
        case MessageType::Welcome:
            return readWhole<Welcome>(in, out, error);
        case MessageType::Refusal:
            return readWhole<Refusal>(in, out, error);
        case MessageType::Spawned:
            return readWhole<Spawned>(in, out, error);
        case MessageType::GameEnded:
            return readWhole<GameEnded>(in, out, error);
        case MessageType::Leaderboard:
            return readWhole<Leaderboard>(in, out, error);
        case MessageType::PlayerEnded:
            return readWhole<PlayerEnded>(in, out, error);
        case MessageType::DiamondPicked:
            return readWhole<DiamondPicked>(in, out, error);
        // Bypasses readWhole(), so nothing past the type byte is checked here. The type byte stays
        // in the bytes handed on, which is the form write() expects for a snapshot.
        case MessageType::Snapshot:
            // The mode's decoder reads it; here it is only handed on.
            out = SnapshotPacket{{packet.begin(), packet.end()}};
            return true;
        default:
            error = unknownType(type);
            return false;
    }
}

}  // namespace online
