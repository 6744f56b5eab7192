<?xml version="1.0" encoding="UTF-8"?>
<!-- Every branch of the map as a task in outline order, with its dates. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:tvnd="http://www.tarnvale.com/nodara/xml/map" exclude-result-prefixes="tvnd">
  <xsl:output method="html" encoding="UTF-8"/>
  <xsl:template match="/tvnd:Nodara">
    <html>
      <head>
        <title>Task List</title>
        <link rel="stylesheet" href="Reports.css"/>
      </head>
      <body>
        <h1>Task List</h1>
        <table>
          <tr><th>#</th><th>Task</th><th>Start</th><th>Finish</th></tr>
          <xsl:for-each select="tvnd:Roots//tvnd:Branch">
            <tr>
              <td><xsl:number level="multiple" count="tvnd:Branch" format="1.1"/></td>
              <td style="padding-left: {count(ancestor::tvnd:Branch) * 16 + 8}px">
                <xsl:value-of select="tvnd:BranchText"/>
              </td>
              <td><xsl:value-of select="tvnd:TimeInfo/@Start"/></td>
              <td><xsl:value-of select="tvnd:TimeInfo/@End"/></td>
            </tr>
          </xsl:for-each>
        </table>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
