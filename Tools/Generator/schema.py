"""The base data template: the "SchemaTransform" XSLT template through which a data class
makes an empty element of one of its member types (a list entry at the index equal to the
list's length), with the schema defaults of that type.

Its stylesheet takes the element name (DataPrefix) and the class name (ComplexType) and
copies the prototype of the class from its input document, SchemaTypes.xml. The input is
written from the data class descriptions of every library, so that one template serves
them all: one SchemaType per class, holding the class's element with the members that
have a default (attributes and simple child elements; lists and child objects start
empty). A class without defaults has an empty prototype, and a class the input does not
know still gets its empty element.
"""

from data_classes import DataClass

TEMPLATE_FOLDER = ("Config", "Templates")
STYLESHEET = "SchemaTransform.xsl"
INPUT = "SchemaTypes.xml"

STYLESHEET_TEXT = """<?xml version="1.0" encoding="UTF-8"?>
<!--
  The base data template "SchemaTransform": the empty element of a data class with the
  schema defaults of its type. Parameters, in order: DataPrefix, the element name, and
  ComplexType, the class name. The input document (SchemaTypes.xml) holds one prototype
  per class; the result is an element named DataPrefix carrying the attributes and
  children of the prototype of ComplexType, and nothing else when there is none.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" encoding="UTF-8" indent="no"/>
  <xsl:param name="DataPrefix"/>
  <xsl:param name="ComplexType"/>
  <xsl:template match="/">
    <xsl:variable name="prototype" select="/SchemaTypes/SchemaType[@Name = $ComplexType][1]/*[1]"/>
    <xsl:element name="{$DataPrefix}">
      <xsl:copy-of select="$prototype/@*"/>
      <xsl:copy-of select="$prototype/node()"/>
    </xsl:element>
  </xsl:template>
</xsl:stylesheet>
"""


def xml_text(value):
    return value.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")


def prototype(cls):
    """The element of cls with the members that have a default."""
    # A derived class's element holds its bases' members before its own.
    members = cls.chain_members
    attributes = "".join(f' {m.xml_name}="{xml_text(m.default)}"' for m in members
                         if m.is_attribute and m.default is not None)
    children = "".join(f"<{m.xml_name}>{xml_text(m.default)}</{m.xml_name}>"
                       for m in members if not m.is_attribute and m.is_scalar and m.default is not None)
    if not children:
        return f"<{cls.element}{attributes}/>"
    return f"<{cls.element}{attributes}>{children}</{cls.element}>"


def render_input(labelled_classes):
    """The input document; labelled_classes is a list of (source label, data class)."""
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        "<!--",
        "  The prototypes of the data classes for the base data template (SchemaTransform.xsl).",
        "  Generated from the data class descriptions by Tools/Generator/generate.py: change",
        "  a description and run the generator again rather than editing this file.",
        "-->",
        "<SchemaTypes>",
    ]
    for label, cls in sorted(labelled_classes, key=lambda item: item[1].name):
        lines.append(f'  <SchemaType Name="{cls.name}" Source="{label}">{prototype(cls)}</SchemaType>')
    lines.append("</SchemaTypes>")
    return "\n".join(lines) + "\n"


def data_classes(description):
    return [model for model in description.classes if isinstance(model, DataClass)]
