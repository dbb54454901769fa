<?xml version="1.0" encoding="utf-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:param name="Greeting"/>
  <xsl:param name="Lane"/>
  <xsl:template match="/">
    <Result greeting="{$Greeting}" lane="{$Lane}">
      <Count><xsl:value-of select="count(//Item)"/></Count>
    </Result>
  </xsl:template>
</xsl:stylesheet>
