<?xml version="1.0" encoding="UTF-8"?>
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
