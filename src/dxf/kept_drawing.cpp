#include "dxf/kept_drawing.h"

#include <algorithm>
#include <optional>

#include "dxf/kept_path.h"
#include "dxf/line_reader.h"
#include "dxf/pair_walk.h"
#include "dxf/path_polyline.h"
#include "dxf/vertex_reading.h"
#include "dxf/writer.h"

namespace arkivo {

namespace {

// The height of a curve's plane, where its new entities lie: its first point's.
double curveHeight(const CurveRead& c) {
    if (c.kind == CurveKind::Ellipse) return c.ellipse.centre.z;
    return c.spline.controlPoints.empty() ? c.spline.fitPoints.front().z : c.spline.controlPoints.front().z;
}

}  // namespace

struct KeptDrawing::Pass {
    KeptDrawing& k;
    Workspace& ws;
    const PolylineConverter& convert;
    const KeptPolyline& note;
    const CurveConverter& curves;
    const KeptCurve& noteCurve;
    int paths = 0;

    void run() {
        SectionTracker sections;
        BlockTracker blocks;
        std::optional<PairWalk> walk(std::in_place, k.text_);
        Pair p;
        while (walk->next(p)) {
            const std::string_view section = sections.take(p);
            blocks.take(p, section == "BLOCKS");
            const bool inEntities = section == "ENTITIES";
            if (p.code != 0 || !(inEntities || blocks.inBody())) continue;
            const bool lw = p.value == "LWPOLYLINE";
            const std::string_view block = inEntities ? std::string_view() : blocks.name();
            if (ws.convertsCurves() && isCurveName(p.value)) {
                const PolylineFacts f = readCurveFacts(k.text_, p.end);
                if (!curveAt(p, f, !inEntities && blocks.anonymous(), block) && inEntities) ++k.carried_;
                walk.emplace(k.text_, f.end);
                continue;
            }
            if (p.value != "POLYLINE" && !lw) {
                if (inEntities && p.value != "VERTEX" && p.value != "SEQEND") ++k.carried_;
                continue;
            }
            const PolylineFacts f = readPolylineFacts(k.text_, p.end, lw);
            // A drawing that ends inside one of its polylines is cut: the run
            // refuses it in this form as in the other.
            if (inEntities && !f.finished && f.end == k.text_.size() && (!lw || ws.lwpolylineToo))
                ws.sourceCut = true;
            const char* reason = whyKept(f, !inEntities && blocks.anonymous());
            if (!reason) reason = convertOne(p, f, block);
            if (reason) {
                if (note) note(reason);
                if (inEntities) ++k.carried_;
            }
            // On from the entity after it.
            walk.emplace(k.text_, f.end);
        }
    }

    // Why the polyline stays as it is; nullptr when it may be converted.
    const char* whyKept(const PolylineFacts& f, bool anonymous) {
        if (f.lw && !ws.lwpolylineToo) return kept::kLwpolyline;
        if (anonymous) return kept::kAnonymousBlock;
        if (!f.finished) return kept::kUnfinished;
        settlePolylineKind(ws, f.flags, f.extrusion);
        if (!ws.polylineIsPath) return kept::kNotFlat;
        ++paths;
        // Lines and arcs lie at one height.
        if (!f.level) return kept::kNotLevel;
        if (ws.asPolylines) return whyKeptAsPolyline(f);
        // Lines and arcs have no width: the drawing would lose it.
        if (f.width) return kept::kWidth;
        // The entities replacing it would carry neither: its data would be
        // lost, its dictionary left to an owner that is gone.
        if (f.extendedData) return kept::kExtendedData;
        if (!f.dictionaries.empty() || f.partDictionary) return kept::kExtensionDictionary;
        // A group, an associative hatch or a draw order names it: replaced,
        // they would name nothing.
        if (referenced(f)) return kept::kReferenced;
        return nullptr;
    }

    // The entity stays, with what it carries and what names it; only what
    // its vertices carry, or a hatch following its old shape, keeps it.
    const char* whyKeptAsPolyline(const PolylineFacts& f) const {
        if (f.widthsVary) return kept::kWidth;
        if (f.vertexExtendedData) return kept::kExtendedData;
        if (f.vertexDictionary) return kept::kExtensionDictionary;
        if (!f.handle.empty() && k.survey_.hatchBoundaries.contains(handleKey(f.handle))) return kept::kHatchBoundary;
        return nullptr;
    }

    // Named by a pointer of something other than its own vertices, sequence
    // end and extension dictionaries.
    bool referenced(const PolylineFacts& f) const {
        const std::string self = handleKey(f.handle);
        if (self.empty()) return false;
        const auto it = k.survey_.pointers.find(self);
        if (it == k.survey_.pointers.end()) return false;
        long others = it->second - f.selfPointers;
        for (const std::string& d : f.dictionaries) {
            const auto owner = k.survey_.objectOwner.find(d);
            if (owner != k.survey_.objectOwner.end() && owner->second == self) --others;
        }
        return others > 0;
    }

    // Kept within the deviation where the block is drawn largest; the limit
    // is the run's again however the entity's reading ends.
    struct BlockLimit {
        double& limit;
        const double value;
        BlockLimit(Workspace& ws, const DrawingSurvey& survey, std::string_view block)
            : limit(ws.maxDeviation), value(ws.maxDeviation) {
            if (block.empty()) return;
            const auto it = survey.blockScale.find(block);
            if (it != survey.blockScale.end() && it->second > 0) limit = value / it->second;
        }
        ~BlockLimit() { limit = value; }
        BlockLimit(const BlockLimit&) = delete;
        BlockLimit& operator=(const BlockLimit&) = delete;
    };

    const char* convertOne(const Pair& p, const PolylineFacts& f, std::string_view block) {
        const BlockLimit limit(ws, k.survey_, block);
        ws.polylineOutput.clear();
        ws.polylineLeftOut = false;
        // An LWPOLYLINE's reader wants the code 0 that ends it.
        LineReader in = LineReader::borrowing(k.text_.substr(p.end, (f.lw ? f.endName : f.end) - p.end));
        if (f.lw)
            readLwPolyline(ws, in, convert);
        else
            readPolyline(ws, in, convert);
        const bool made = !ws.polylineLeftOut && !ws.polylineOutput.empty();
        ws.polylineLeftOut = false;
        if (!made) return kept::kNoOutput;
        replace(p, f);
        return nullptr;
    }

    // The entity from its name line on gives way to the shapes just made.
    void replace(const Pair& p, const PolylineFacts& f) {
        if (ws.asPolylines) {
            replaceByPath(p, f);
            return;
        }
        Replaced r;
        r.from = p.valueStart;
        r.to = f.end;
        r.facts = f;
        r.shapes.reserve(ws.polylineOutput.size());
        for (const OutputPiece& piece : ws.polylineOutput) r.shapes.push_back(piece.shape);
        k.replaced_.push_back(std::move(r));
    }

    // A polyline keeps its entity up to its SEQEND; a curve gives way to a new polyline.
    void replaceByPath(const Pair& p, const PolylineFacts& f) {
        const bool inPlace = !f.curve;
        const PathClosing closing = !inPlace ? PathClosing::Returns
                                    : (f.flags & 1) != 0 ? PathClosing::Flagged
                                                         : PathClosing::Open;
        Replaced r;
        r.from = p.valueStart;
        r.to = inPlace && !f.lw ? f.seqEnd : f.end;
        r.facts = f;
        r.form = inPlace ? Form::InPlace : Form::NewPolyline;
        r.path = pathPolyline(ws.polylineOutput, closing);
        k.replaced_.push_back(std::move(r));
    }

    // A SPLINE or ELLIPSE: replaced by its shapes, in the block's own
    // coordinates; false when it stays as it was.
    bool curveAt(const Pair& p, PolylineFacts f, bool anonymous, std::string_view block) {
        const std::string name(p.value);
        const char* reason = anonymous ? kept::kAnonymousBlock : !f.finished ? kept::kUnfinished : nullptr;
        if (reason) {
            if (noteCurve) noteCurve(name, reason);
            return false;
        }
        const BlockLimit limit(ws, k.survey_, block);
        LineReader in = LineReader::borrowing(k.text_.substr(p.end, f.endName - p.end));
        const CurveRead curve = readCurve(in, name);
        if (curve.drawFault() != CurveFault::None) {
            // Its converter tells why.
            if (curves) curves(ws, curve);
            return false;
        }
        ++paths;
        // As for a polyline: what its new entities could not carry or would leave naming nothing.
        reason = f.extendedData                                    ? kept::kExtendedData
                 : !f.dictionaries.empty() || f.partDictionary ? kept::kExtensionDictionary
                 : referenced(f)                                   ? kept::kReferenced
                                                                   : nullptr;
        if (reason) {
            if (noteCurve) noteCurve(name, reason);
            return false;
        }
        ws.polylineOutput.clear();
        if (!curves || curves(ws, curve) != CurveFault::None || ws.polylineOutput.empty()) return false;
        addOutputRows(ws);
        f.elevation = curveHeight(curve);
        replace(p, f);
        return true;
    }
};

int KeptDrawing::convert(Workspace& ws, std::string_view text, const PolylineConverter& convert,
                         const KeptPolyline& kept, const CurveConverter& curves, const KeptCurve& keptCurve) {
    text_ = text;
    // Nothing is placed: a block's polylines are converted where they stand.
    ws.sourceCut = false;
    ws.tooManyReferences = false;
    ws.referencesMet = 0;
    ws.placements.clear();
    survey_ = surveyDrawing(text);
    replaced_.clear();
    carried_ = 0;
    // The other form refuses such a drawing as it draws it: so does this one.
    ws.referenceCycle = survey_.referenceCycle;
    if (!ws.referenceCycle.empty()) return 0;
    Pass pass{*this, ws, convert, kept, curves, keptCurve};
    pass.run();
    return pass.paths;
}

namespace {

// Every line of `chunk` ended by CR LF, whatever ended it before. What
// follows the last line end of the drawing (an end-of-file mark of old
// systems) is no line and stays as it was.
void appendLines(std::string& out, std::string_view chunk) {
    LineReader in = LineReader::borrowing(chunk);
    std::string_view line;
    while (in.next(line)) {
        out += line;
        if (!in.atEnd() || chunk.ends_with('\n') || chunk.ends_with('\r')) out += "\r\n";
    }
}

struct Edit {
    std::size_t from = 0;
    std::size_t to = 0;
    std::string text;
};

}  // namespace

std::optional<std::string> KeptDrawing::output() const {
    std::vector<Edit> edits;
    const EntityForm form{survey_.subclassMarkers()};
    std::size_t made = 0;
    for (const Replaced& r : replaced_) made += handlesFor(r, form);
    std::optional<std::uint64_t> handle;
    if (survey_.usesHandles() && made > 0) {
        // Counted on past the last handle, they would wrap round onto handles in use.
        handle = survey_.freeHandles(made);
        if (!handle) return std::nullopt;
        const std::string seed = handleText(*handle + made) + "\r\n";
        if (survey_.handSeedLine)
            edits.push_back({survey_.handSeedLine->first, survey_.handSeedLine->second, seed});
        else if (survey_.headerEnd)
            edits.push_back({*survey_.headerEnd, *survey_.headerEnd, "  9\r\n$HANDSEED\r\n  5\r\n" + seed});
    }
    for (const Replaced& r : replaced_) edits.push_back({r.from, r.to, textFor(r, handle, form)});
    std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.from < b.from; });

    std::string out;
    out.reserve(text_.size() + text_.size() / 4);
    std::size_t at = 0;
    for (const Edit& e : edits) {
        appendLines(out, text_.substr(at, e.from - at));
        out += e.text;
        at = e.to;
    }
    appendLines(out, text_.substr(at));
    return out;
}

std::size_t KeptDrawing::handlesFor(const Replaced& r, const EntityForm& form) const {
    switch (r.form) {
        case Form::Entities: return r.shapes.size();
        case Form::InPlace: return inPlaceHandles(r.path, r.facts);
        case Form::NewPolyline: return newPolylineHandles(r.path, form);
    }
    return 0;
}

std::string KeptDrawing::textFor(const Replaced& r, std::optional<std::uint64_t>& handle, const EntityForm& form) const {
    std::string text;
    if (r.form == Form::InPlace) return rewrittenPolyline(text_, r.from, r.path, r.facts, handle, form);
    if (r.form == Form::NewPolyline) {
        appendNewPolyline(text, r.path, r.facts, handle, form);
        return text;
    }
    for (std::size_t i = 0; i < r.shapes.size(); ++i) {
        if (i > 0) text += "  0\r\n";
        appendKeptEntity(text, r.shapes[i], r.facts, handle, form);
        if (handle) ++*handle;
    }
    return text;
}

}  // namespace arkivo
