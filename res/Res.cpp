// Anchor of the res library; the readers live in their own files.
namespace res {
int kAnchor = 0;
}
