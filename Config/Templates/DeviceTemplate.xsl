<?xml version="1.0" encoding="UTF-8"?>
<!--
  The empty data document of a device control packet, for the device to fill in by name.
  Parameters, in order: RootElement, the name of the document's root element, and XMLType,
  the schema type of that element. The document carries only the root element; the type
  names the shape the device gives it. A transform needs an input document, so
  TransformerConfig.dat names this file as its own input; nothing of it is read.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" encoding="UTF-8" indent="no"/>
  <xsl:param name="RootElement"/>
  <xsl:param name="XMLType"/>
  <xsl:template match="/">
    <xsl:element name="{$RootElement}"/>
  </xsl:template>
</xsl:stylesheet>
