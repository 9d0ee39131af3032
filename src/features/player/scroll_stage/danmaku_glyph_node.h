#pragma once

#include <QSGGeometryNode>

class QSGTexture;

namespace noxa {

// Every comment of a canvas in one node: one quad per glyph, all cut from the
// glyph atlas's one texture, so the scene graph draws them in a single call
// and in the order given (later comments over earlier ones).
class DanmakuGlyphNode : public QSGGeometryNode {
public:
    struct Vertex {
        float x, y;
        float u, v;
        uchar r, g, b, a;        // the comment's colour, not premultiplied
        uchar fillOnly, p1, p2, p3; // 255: the fill alone, drawn again over a neighbour's outline
    };

    DanmakuGlyphNode();
    ~DanmakuGlyphNode() override;

    // Takes the texture (deleting the former one).
    void setTexture(QSGTexture *texture, bool nearest);
    QSGTexture *texture() const;

    // Room for `quads` quads; the vertices are then written through
    // `vertices()`. Quads beyond those written must be collapsed by the caller.
    void resize(int quads);
    int capacity() const { return m_capacity; }
    Vertex *vertices();

private:
    int m_capacity = 0;
};

} // namespace noxa
