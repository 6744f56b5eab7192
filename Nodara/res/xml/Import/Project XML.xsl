<?xml version="1.0" encoding="UTF-8"?>
<!-- A Project XML file as a map of the exchange format: the tasks as branches nested by their
     outline levels, the resources and assignments, and the project's settings and calendar. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:p="http://schemas.microsoft.com/project"
    xmlns:tvnd="http://www.tarnvale.com/nodara/xml/map"
    xmlns:msxsl="urn:schemas-microsoft-com:xslt" exclude-result-prefixes="p msxsl">
  <xsl:output method="xml" encoding="UTF-8" indent="yes"/>

  <!-- A task's parent is the nearest task before it on a higher outline level. Finding it by
       looking back costs a pass over the list per task, so where the outline numbers agree with
       the levels (as Project writes them) the parent is found by its number instead; otherwise
       the rows below are read once, in order, keeping the open outline as a stack. Both are
       keys on result trees, as the source document's keys are all built on first use. -->
  <xsl:key name="task" match="p:Tasks/p:Task" use="generate-id()"/>
  <!-- By level and number: a file whose numbers repeat on every level would make each look-up
       a search through the repeats. -->
  <xsl:key name="number" match="p:Tasks/p:Task" use="concat(number(p:OutlineLevel), ' ', p:OutlineNumber)"/>
  <xsl:key name="numbered" match="numbered" use="@parent"/>
  <xsl:key name="row" match="tasks/row" use="@parent"/>

  <xsl:variable name="source" select="/"/>
  <!-- The project's summary task, which comes first where the numbers are trusted. -->
  <xsl:variable name="summary" select="generate-id(/p:Project/p:Tasks/p:Task[not(p:IsNull = 1)][1][number(p:OutlineLevel) = 0])"/>
  <xsl:variable name="numberedTree">
    <xsl:if test="count(//p:Tasks) = 1 and count(/p:Project/p:Tasks) = 1">
      <xsl:apply-templates select="/p:Project/p:Tasks/p:Task[not(p:IsNull = 1 and not(number(p:OutlineLevel) &gt;= 1))]" mode="numbered"/>
    </xsl:if>
  </xsl:variable>
  <xsl:variable name="numbered" select="msxsl:node-set($numberedTree)"/>
  <xsl:variable name="byNumber" select="$numbered/numbered and not($numbered/wrong)"/>
  <xsl:variable name="rowTree">
    <xsl:if test="not($byNumber)">
      <xsl:for-each select="//p:Tasks">
        <tasks>
          <xsl:for-each select="p:Task">
            <row id="{generate-id()}">
              <xsl:attribute name="level">
                <xsl:apply-templates select="." mode="level"/>
              </xsl:attribute>
              <xsl:if test="p:IsNull = 1">
                <xsl:attribute name="null">1</xsl:attribute>
              </xsl:if>
            </row>
          </xsl:for-each>
        </tasks>
      </xsl:for-each>
    </xsl:if>
  </xsl:variable>
  <xsl:variable name="parentTree">
    <xsl:for-each select="msxsl:node-set($rowTree)/tasks">
      <tasks>
        <xsl:call-template name="row-parents">
          <xsl:with-param name="rows" select="row"/>
          <xsl:with-param name="stack" select="''"/>
        </xsl:call-template>
      </tasks>
    </xsl:for-each>
  </xsl:variable>
  <xsl:variable name="outline" select="$numbered[$byNumber] | msxsl:node-set($parentTree)[not($byNumber)]"/>

  <xsl:key name="assignment" match="p:Assignments/p:Assignment" use="p:TaskUID"/>
  <xsl:key name="resource" match="p:Resources/p:Resource" use="p:UID"/>
  <xsl:key name="calendar" match="p:Calendars/p:Calendar" use="p:UID"/>

  <xsl:template match="/p:Project">
    <tvnd:Nodara Time="ProjectManagement">
      <xsl:call-template name="report"/>
      <tvnd:Roots>
        <xsl:variable name="summary" select="generate-id(p:Tasks/p:Task[not(p:IsNull = 1)][number(p:OutlineLevel) = 0])"/>
        <xsl:variable name="tasks" select="p:Tasks/p:Task[not(p:IsNull = 1)][number(p:OutlineLevel) != 0 or string(number(p:OutlineLevel)) = 'NaN']"/>
        <xsl:choose>
          <!-- A flat list of tasks would come in as as many unconnected topics: it gets one
               central topic, named like the project. -->
          <xsl:when test="count($tasks) &gt; 1 and not($tasks[number(p:OutlineLevel) &gt; 1 or contains(p:OutlineNumber, '.')])">
            <tvnd:Branch>
              <tvnd:BranchText>
                <xsl:call-template name="plan-name"/>
              </tvnd:BranchText>
              <tvnd:SubBranches>
                <xsl:apply-templates select="$tasks"/>
              </tvnd:SubBranches>
            </tvnd:Branch>
          </xsl:when>
          <xsl:otherwise>
            <xsl:variable name="project" select="."/>
            <xsl:for-each select="$outline">
              <xsl:variable name="ids" select="key('numbered', $summary)/@id | key('row', $summary)/@id"/>
              <xsl:choose>
                <!-- Many first-level tasks under the project's summary row are one plan: one
                     central topic holds them. Without that row (as the map's own export writes
                     its main topics) each stays a topic of its own. -->
                <xsl:when test="$summary != '' and count($ids) &gt; 1">
                  <tvnd:Branch>
                    <tvnd:BranchText>
                      <xsl:for-each select="$project">
                        <xsl:call-template name="plan-name"/>
                      </xsl:for-each>
                    </tvnd:BranchText>
                    <tvnd:SubBranches>
                      <xsl:call-template name="outline-tasks">
                        <xsl:with-param name="ids" select="$ids"/>
                      </xsl:call-template>
                    </tvnd:SubBranches>
                  </tvnd:Branch>
                </xsl:when>
                <xsl:otherwise>
                  <xsl:call-template name="outline-tasks">
                    <xsl:with-param name="ids" select="$ids"/>
                  </xsl:call-template>
                </xsl:otherwise>
              </xsl:choose>
            </xsl:for-each>
          </xsl:otherwise>
        </xsl:choose>
      </tvnd:Roots>
      <xsl:if test="p:Resources/p:Resource[p:Name != '']">
        <tvnd:TaskResources>
          <xsl:for-each select="p:Resources/p:Resource[p:Name != '']">
            <tvnd:Resource Name="{p:Name}">
              <xsl:attribute name="Type">
                <xsl:choose>
                  <xsl:when test="p:Type = 0">0</xsl:when>
                  <xsl:otherwise>1</xsl:otherwise>
                </xsl:choose>
              </xsl:attribute>
              <xsl:if test="p:EmailAddress != ''">
                <xsl:attribute name="Email"><xsl:value-of select="p:EmailAddress"/></xsl:attribute>
              </xsl:if>
            </tvnd:Resource>
          </xsl:for-each>
        </tvnd:TaskResources>
      </xsl:if>
      <tvnd:Project>
        <xsl:if test="p:MinutesPerDay">
          <xsl:attribute name="WorkingTimePerDay"><xsl:value-of select="p:MinutesPerDay"/></xsl:attribute>
        </xsl:if>
        <xsl:if test="p:MinutesPerWeek">
          <xsl:attribute name="WorkingTimePerWeek"><xsl:value-of select="p:MinutesPerWeek"/></xsl:attribute>
        </xsl:if>
        <xsl:if test="p:DaysPerMonth">
          <xsl:attribute name="WorkingDaysPerMonth"><xsl:value-of select="p:DaysPerMonth"/></xsl:attribute>
        </xsl:if>
        <xsl:if test="p:WeekStartDay">
          <!-- The file counts days from Sunday, the map from Monday. -->
          <xsl:attribute name="WeekStartDay"><xsl:value-of select="(p:WeekStartDay + 6) mod 7"/></xsl:attribute>
        </xsl:if>
        <xsl:if test="p:DefaultStartTime">
          <xsl:attribute name="DefaultStartTime"><xsl:value-of select="p:DefaultStartTime"/></xsl:attribute>
        </xsl:if>
        <xsl:if test="p:DefaultFinishTime">
          <xsl:attribute name="DefaultFinishTime"><xsl:value-of select="p:DefaultFinishTime"/></xsl:attribute>
        </xsl:if>
        <xsl:choose>
          <xsl:when test="p:ScheduleFromStart = 0 and p:FinishDate">
            <xsl:attribute name="FinishDate"><xsl:value-of select="p:FinishDate"/></xsl:attribute>
          </xsl:when>
          <xsl:when test="p:StartDate">
            <xsl:attribute name="StartDate"><xsl:value-of select="p:StartDate"/></xsl:attribute>
          </xsl:when>
        </xsl:choose>
        <xsl:if test="p:DurationFormat">
          <xsl:attribute name="DefaultDurationFormat"><xsl:value-of select="p:DurationFormat"/></xsl:attribute>
        </xsl:if>
        <xsl:variable name="named" select="key('calendar', p:CalendarUID)"/>
        <xsl:variable name="calendar" select="$named[1] | p:Calendars/p:Calendar[not($named)][1]"/>
        <xsl:if test="$calendar">
          <tvnd:Calendar>
            <tvnd:WeekDays>
              <xsl:apply-templates select="$calendar[1]/p:WeekDays/p:WeekDay"/>
            </tvnd:WeekDays>
          </tvnd:Calendar>
        </xsl:if>
      </tvnd:Project>
    </tvnd:Nodara>
  </xsl:template>

  <xsl:template match="p:WeekDay">
    <tvnd:WeekDay DayWorking="{number(p:DayWorking = 1)}">
      <xsl:attribute name="DayType">
        <xsl:choose>
          <xsl:when test="p:DayType = 0">-1</xsl:when>
          <!-- Sunday 1 to Saturday 7 in the file; Monday 0 to Sunday 6 in the map. -->
          <xsl:otherwise><xsl:value-of select="(p:DayType + 5) mod 7"/></xsl:otherwise>
        </xsl:choose>
      </xsl:attribute>
      <xsl:if test="p:DayType = 0 and p:TimePeriod">
        <tvnd:TimePeriod FromDate="{concat(substring(p:TimePeriod/p:FromDate, 1, 10), 'T00:00:00')}"
            ToDate="{concat(substring(p:TimePeriod/p:ToDate, 1, 10), 'T00:00:00')}"/>
      </xsl:if>
      <xsl:if test="p:DayWorking = 1">
        <tvnd:WorkingTimes>
          <xsl:for-each select="p:WorkingTimes/p:WorkingTime">
            <tvnd:WorkingTime FromTime="{p:FromTime}" ToTime="{p:ToTime}"/>
          </xsl:for-each>
        </tvnd:WorkingTimes>
      </xsl:if>
    </tvnd:WeekDay>
  </xsl:template>

  <!-- The plan's central topic is named like the project: its title, its summary task, its
       file's name. Called on the project element. -->
  <xsl:template name="plan-name">
    <xsl:variable name="summaryTask" select="p:Tasks/p:Task[not(p:IsNull = 1)][number(p:OutlineLevel) = 0]"/>
    <xsl:choose>
      <xsl:when test="normalize-space(p:Title) != ''"><xsl:value-of select="p:Title"/></xsl:when>
      <xsl:when test="normalize-space($summaryTask/p:Name) != ''">
        <xsl:value-of select="$summaryTask/p:Name"/>
      </xsl:when>
      <xsl:when test="contains(p:Name, '.')">
        <xsl:call-template name="stem">
          <xsl:with-param name="number" select="p:Name"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="normalize-space(p:Name) != ''"><xsl:value-of select="p:Name"/></xsl:when>
      <xsl:otherwise>Project</xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The tasks of the source document whose ids are given, in their order. -->
  <xsl:template name="outline-tasks">
    <xsl:param name="ids"/>
    <xsl:for-each select="$ids">
      <xsl:variable name="id" select="string()"/>
      <xsl:for-each select="$source">
        <xsl:apply-templates select="key('task', $id)"/>
      </xsl:for-each>
    </xsl:for-each>
  </xsl:template>

  <xsl:template match="p:Task">
    <tvnd:Branch Id="{p:UID}">
      <xsl:if test="p:Priority and p:Priority != 500">
        <xsl:attribute name="Priority"><xsl:value-of select="p:Priority"/></xsl:attribute>
      </xsl:if>
      <xsl:attribute name="PercentComplete">
        <xsl:choose>
          <xsl:when test="p:PercentComplete"><xsl:value-of select="p:PercentComplete"/></xsl:when>
          <xsl:otherwise>0</xsl:otherwise>
        </xsl:choose>
      </xsl:attribute>
      <tvnd:BranchText><xsl:value-of select="p:Name"/></tvnd:BranchText>
      <xsl:if test="p:Notes != ''">
        <tvnd:Comment><xsl:value-of select="p:Notes"/></tvnd:Comment>
      </xsl:if>
      <tvnd:TimeInfo>
        <xsl:if test="p:Start">
          <xsl:attribute name="Start"><xsl:value-of select="p:Start"/></xsl:attribute>
        </xsl:if>
        <xsl:if test="p:Finish">
          <xsl:attribute name="End"><xsl:value-of select="p:Finish"/></xsl:attribute>
        </xsl:if>
        <tvnd:Task Milestone="{-number(p:Milestone = 1)}">
          <xsl:attribute name="DurationFormat">
            <xsl:call-template name="durationFormat"/>
          </xsl:attribute>
          <xsl:if test="p:Duration">
            <xsl:attribute name="Duration"><xsl:value-of select="p:Duration"/></xsl:attribute>
          </xsl:if>
          <xsl:if test="p:Contact">
            <xsl:attribute name="Contact"><xsl:value-of select="p:Contact"/></xsl:attribute>
          </xsl:if>
          <xsl:if test="p:CreateDate">
            <xsl:attribute name="CreateDate"><xsl:value-of select="substring(p:CreateDate, 1, 10)"/></xsl:attribute>
          </xsl:if>
          <xsl:if test="p:Deadline">
            <xsl:attribute name="Deadline"><xsl:value-of select="p:Deadline"/></xsl:attribute>
          </xsl:if>
          <xsl:if test="p:ConstraintType">
            <xsl:attribute name="ConstraintType"><xsl:value-of select="p:ConstraintType"/></xsl:attribute>
          </xsl:if>
          <xsl:if test="p:ConstraintType &gt; 1 and p:ConstraintDate">
            <xsl:attribute name="ConstraintDate"><xsl:value-of select="p:ConstraintDate"/></xsl:attribute>
          </xsl:if>
          <xsl:if test="p:PredecessorLink">
            <tvnd:Predecessors>
              <xsl:for-each select="p:PredecessorLink">
                <tvnd:TaskRelation Predecessor="{p:PredecessorUID}">
                  <xsl:attribute name="Type">
                    <xsl:choose>
                      <xsl:when test="p:Type = 0 or p:Type = 2 or p:Type = 3"><xsl:value-of select="number(p:Type)"/></xsl:when>
                      <!-- Finish-to-start, also for a type planning does not know (reported). -->
                      <xsl:otherwise>1</xsl:otherwise>
                    </xsl:choose>
                  </xsl:attribute>
                  <xsl:variable name="format">
                    <xsl:choose>
                      <xsl:when test="p:LagFormat"><xsl:value-of select="p:LagFormat"/></xsl:when>
                      <xsl:otherwise>7</xsl:otherwise>
                    </xsl:choose>
                  </xsl:variable>
                  <xsl:attribute name="LagFormat"><xsl:value-of select="$format"/></xsl:attribute>
                  <xsl:attribute name="LinkLag">
                    <xsl:call-template name="lag">
                      <xsl:with-param name="tenths" select="sum(p:LinkLag[string(number(.)) != 'NaN'])"/>
                      <xsl:with-param name="percent" select="$format = 19 or $format = 20 or $format = 51 or $format = 52"/>
                    </xsl:call-template>
                  </xsl:attribute>
                </tvnd:TaskRelation>
              </xsl:for-each>
            </tvnd:Predecessors>
          </xsl:if>
        </tvnd:Task>
      </tvnd:TimeInfo>
      <xsl:variable name="assigned" select="key('resource', key('assignment', p:UID)/p:ResourceUID)[p:Name != '']"/>
      <xsl:if test="$assigned">
        <tvnd:Resources>
          <xsl:for-each select="$assigned">
            <tvnd:Resource><xsl:value-of select="p:Name"/></tvnd:Resource>
          </xsl:for-each>
        </tvnd:Resources>
      </xsl:if>
      <xsl:variable name="task" select="generate-id()"/>
      <xsl:for-each select="$outline">
        <xsl:variable name="ids" select="key('numbered', $task)/@id | key('row', $task)/@id"/>
        <xsl:if test="$ids">
          <tvnd:SubBranches>
            <xsl:for-each select="$ids">
              <xsl:variable name="id" select="string()"/>
              <xsl:for-each select="$source">
                <xsl:apply-templates select="key('task', $id)"/>
              </xsl:for-each>
            </xsl:for-each>
          </tvnd:SubBranches>
        </xsl:if>
      </xsl:for-each>
    </tvnd:Branch>
  </xsl:template>

  <!-- A task's row with its parent where its outline number follows from the task before it
       (Project numbers the n-th child of "1.2" as "1.2.n"), or a mark that the numbers cannot
       be trusted. Null tasks are checked too, as they still end the runs before them. -->
  <xsl:template match="p:Task" mode="numbered">
    <xsl:variable name="level" select="number(p:OutlineLevel)"/>
    <xsl:variable name="number" select="string(p:OutlineNumber)"/>
    <!-- A blank row outside the outline (level 0) takes no number and ends no run. The task
         just before is looked at alone first: a search back with a condition reads the whole
         list before it, and only a run of such blank rows needs the search. -->
    <xsl:variable name="previous" select="preceding-sibling::p:Task[1]"/>
    <xsl:variable name="outside" select="$previous[p:IsNull = 1 and not(number(p:OutlineLevel) &gt;= 1)]"/>
    <xsl:variable name="before" select="$previous[not($outside)] | $outside/preceding-sibling::p:Task[not(p:IsNull = 1 and not(number(p:OutlineLevel) &gt;= 1))][1]"/>
    <xsl:variable name="levelBefore" select="number($before/p:OutlineLevel)"/>
    <xsl:variable name="numberBefore" select="string($before/p:OutlineNumber)"/>
    <xsl:variable name="dots" select="string-length($number) - string-length(translate($number, '.', ''))"/>
    <xsl:variable name="stemTree">
      <xsl:if test="$level &gt;= 2 and $level &lt;= $levelBefore and $dots = $level - 1">
        <xsl:call-template name="stem">
          <xsl:with-param name="number" select="$number"/>
        </xsl:call-template>
      </xsl:if>
    </xsl:variable>
    <xsl:variable name="stem" select="string($stemTree)"/>
    <xsl:variable name="last" select="substring($number, string-length($stem) + 1 + number($level &gt; 1))"/>
    <xsl:variable name="rest">
      <xsl:choose>
        <xsl:when test="$level = 1"><xsl:value-of select="$numberBefore"/></xsl:when>
        <xsl:when test="starts-with($numberBefore, concat($stem, '.'))">
          <xsl:value-of select="substring-after($numberBefore, concat($stem, '.'))"/>
        </xsl:when>
      </xsl:choose>
    </xsl:variable>
    <xsl:variable name="sibling" select="substring-before(concat($rest, '.'), '.')"/>
    <xsl:choose>
      <xsl:when test="$level != floor($level)"><wrong/></xsl:when>
      <xsl:when test="not($before)">
        <xsl:if test="not($level = 0 or ($level = 1 and $number = '1'))"><wrong/></xsl:if>
      </xsl:when>
      <xsl:when test="$level &lt; 1 or $level &gt; $levelBefore + 1 or $dots != $level - 1"><wrong/></xsl:when>
      <xsl:when test="$level = $levelBefore + 1 and $before/p:IsNull = 1"><wrong/></xsl:when>
      <xsl:when test="$level = $levelBefore + 1">
        <xsl:if test="not(($levelBefore = 0 and $number = '1') or ($levelBefore &gt;= 1 and $number = concat($numberBefore, '.1')))">
          <wrong/>
        </xsl:if>
      </xsl:when>
      <xsl:when test="$sibling = '' or $last != string(number($sibling) + 1)"><wrong/></xsl:when>
    </xsl:choose>
    <xsl:if test="not(p:IsNull = 1)">
      <numbered id="{generate-id()}">
        <xsl:attribute name="parent">
          <xsl:choose>
            <xsl:when test="$level = 1">
              <xsl:value-of select="$summary"/>
            </xsl:when>
            <xsl:when test="$level = $levelBefore + 1 and $before/p:IsNull = 1"><wrong/></xsl:when>
      <xsl:when test="$level = $levelBefore + 1"><xsl:value-of select="generate-id($before)"/></xsl:when>
            <!-- No stem leaves the numbers wrong anyway: the look-up would return every task
                 without a number. -->
            <xsl:when test="$level &gt;= 2 and $stem != ''">
              <xsl:value-of select="generate-id(key('number', concat($level - 1, ' ', $stem)))"/>
            </xsl:when>
          </xsl:choose>
        </xsl:attribute>
      </numbered>
    </xsl:if>
  </xsl:template>

  <!-- The rows with their parents' ids, then the stack that is open after them as
       <stack s="level,id;..."/>, nearest first. A blank row is never a parent: the tasks after
       it belong where they would without it. The list is halved on each call, so that the
       depth of the calls stays that of the outline and the log of its length. -->
  <xsl:template name="row-parents">
    <xsl:param name="rows"/>
    <xsl:param name="stack"/>
    <xsl:variable name="count" select="count($rows)"/>
    <xsl:choose>
      <xsl:when test="$count = 0">
        <stack s="{$stack}"/>
      </xsl:when>
      <xsl:when test="$count = 1 and $rows/@null">
        <stack s="{$stack}"/>
      </xsl:when>
      <xsl:when test="$count = 1">
        <xsl:variable name="open">
          <xsl:call-template name="row-close">
            <xsl:with-param name="stack" select="$stack"/>
            <xsl:with-param name="level" select="number($rows/@level)"/>
          </xsl:call-template>
        </xsl:variable>
        <row id="{$rows/@id}" parent="{substring-before(substring-after($open, ','), ';')}"/>
        <stack s="{concat($rows/@level, ',', $rows/@id, ';', $open)}"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:variable name="half" select="floor($count div 2)"/>
        <xsl:variable name="firstTree">
          <xsl:call-template name="row-parents">
            <xsl:with-param name="rows" select="$rows[position() &lt;= $half]"/>
            <xsl:with-param name="stack" select="$stack"/>
          </xsl:call-template>
        </xsl:variable>
        <xsl:variable name="first" select="msxsl:node-set($firstTree)"/>
        <xsl:copy-of select="$first/row"/>
        <xsl:call-template name="row-parents">
          <xsl:with-param name="rows" select="$rows[position() &gt; $half]"/>
          <xsl:with-param name="stack" select="string($first/stack/@s)"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The stack without the rows that a row on the given level closes: those not above it. -->
  <xsl:template name="row-close">
    <xsl:param name="stack"/>
    <xsl:param name="level"/>
    <xsl:choose>
      <xsl:when test="$stack != '' and not(number(substring-before($stack, ',')) &lt; $level)">
        <xsl:call-template name="row-close">
          <xsl:with-param name="stack" select="substring-after($stack, ';')"/>
          <xsl:with-param name="level" select="$level"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$stack"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- A task's outline level; a task without one is placed by its outline number or WBS code,
       else on the first level. -->
  <xsl:template match="p:Task" mode="level">
    <xsl:variable name="code">
      <xsl:call-template name="code"/>
    </xsl:variable>
    <xsl:choose>
      <xsl:when test="string(number(p:OutlineLevel)) != 'NaN'"><xsl:value-of select="number(p:OutlineLevel)"/></xsl:when>
      <xsl:when test="$code != ''">
        <xsl:value-of select="string-length($code) - string-length(translate($code, '.', '')) + 1"/>
      </xsl:when>
      <xsl:otherwise>1</xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="code">
    <xsl:choose>
      <xsl:when test="normalize-space(p:OutlineNumber) != ''"><xsl:value-of select="normalize-space(p:OutlineNumber)"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="normalize-space(p:WBS)"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The map's duration format of a task: the file's unit (the project's where the task names
       none), estimated only where the file says so, by its Estimated flag or else by the
       format's estimated forms (35 and above). -->
  <xsl:template name="durationFormat">
    <xsl:variable name="own" select="number(p:DurationFormat)"/>
    <xsl:variable name="project" select="number(/p:Project/p:DurationFormat)"/>
    <xsl:variable name="unit">
      <xsl:choose>
        <xsl:when test="$own &gt;= 3 and $own &lt;= 20"><xsl:value-of select="$own"/></xsl:when>
        <xsl:when test="$own &gt;= 35 and $own &lt;= 52"><xsl:value-of select="$own - 32"/></xsl:when>
        <xsl:when test="$project &gt;= 3 and $project &lt;= 12"><xsl:value-of select="$project"/></xsl:when>
        <xsl:when test="$project &gt;= 35 and $project &lt;= 44"><xsl:value-of select="$project - 32"/></xsl:when>
        <xsl:otherwise>7</xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:variable name="estimated">
      <xsl:choose>
        <xsl:when test="p:Estimated"><xsl:value-of select="number(p:Estimated = 1)"/></xsl:when>
        <xsl:otherwise><xsl:value-of select="number($own &gt;= 35 and $own &lt;= 53)"/></xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:value-of select="$unit + 32 * $estimated"/>
  </xsl:template>

  <!-- What the import changes or leaves out of the file, one entry each, for its report. -->
  <xsl:template name="report">
    <xsl:variable name="blank" select="count(p:Tasks/p:Task[p:IsNull = 1])"/>
    <xsl:variable name="levelless" select="p:Tasks/p:Task[not(p:IsNull = 1)][string(number(p:OutlineLevel)) = 'NaN']"/>
    <xsl:variable name="links" select="p:Tasks/p:Task[not(p:IsNull = 1)]/p:PredecessorLink[p:Type][not(p:Type = 0 or p:Type = 1 or p:Type = 2 or p:Type = 3)]"/>
    <xsl:if test="$blank or $levelless or $links">
      <tvnd:ImportReport>
        <xsl:if test="$blank = 1">
          <tvnd:Change>Skipped 1 blank row.</tvnd:Change>
        </xsl:if>
        <xsl:if test="$blank &gt; 1">
          <tvnd:Change>Skipped <xsl:value-of select="$blank"/> blank rows.</tvnd:Change>
        </xsl:if>
        <xsl:for-each select="$levelless">
          <xsl:variable name="code">
            <xsl:call-template name="code"/>
          </xsl:variable>
          <tvnd:Change>
            <xsl:text>Task </xsl:text><xsl:value-of select="p:UID"/> "<xsl:value-of select="p:Name"/>
            <xsl:text>" has no outline level: </xsl:text>
            <xsl:choose>
              <xsl:when test="normalize-space(p:OutlineNumber) != ''">placed by its outline number <xsl:value-of select="$code"/>.</xsl:when>
              <xsl:when test="$code != ''">placed by its WBS code <xsl:value-of select="$code"/>.</xsl:when>
              <xsl:otherwise>placed on the first level.</xsl:otherwise>
            </xsl:choose>
          </tvnd:Change>
        </xsl:for-each>
        <xsl:for-each select="$links">
          <tvnd:Change>
            <xsl:text>Task </xsl:text><xsl:value-of select="../p:UID"/> "<xsl:value-of select="../p:Name"/>
            <xsl:text>": the link to task </xsl:text><xsl:value-of select="p:PredecessorUID"/>
            <xsl:text> has the unknown type </xsl:text><xsl:value-of select="p:Type"/>
            <xsl:text>: read as finish-to-start.</xsl:text>
          </tvnd:Change>
        </xsl:for-each>
      </tvnd:ImportReport>
    </xsl:if>
  </xsl:template>

  <!-- An outline number without its last part: "1.2" for "1.2.3". -->
  <xsl:template name="stem">
    <xsl:param name="number"/>
    <xsl:variable name="tail" select="substring-after($number, '.')"/>
    <xsl:if test="contains($tail, '.')">
      <xsl:value-of select="concat(substring-before($number, '.'), '.')"/>
      <xsl:call-template name="stem">
        <xsl:with-param name="number" select="$tail"/>
      </xsl:call-template>
    </xsl:if>
    <xsl:if test="not(contains($tail, '.'))">
      <xsl:value-of select="substring-before($number, '.')"/>
    </xsl:if>
  </xsl:template>

  <!-- The file's tenths of a minute (of a percent) as the map's span text (whole percent). -->
  <xsl:template name="lag">
    <xsl:param name="tenths"/>
    <xsl:param name="percent"/>
    <xsl:choose>
      <xsl:when test="$percent"><xsl:value-of select="round($tenths div 10)"/></xsl:when>
      <xsl:otherwise>
        <xsl:variable name="seconds" select="$tenths * 6"/>
        <xsl:variable name="hours" select="floor($seconds div 3600)"/>
        <xsl:variable name="minutes" select="floor(($seconds - 3600 * $hours) div 60)"/>
        <xsl:value-of select="concat('PT', $hours, 'H', format-number($minutes, '00'), 'M',
            format-number(floor($seconds - 3600 * $hours - 60 * $minutes), '00'), 'S')"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>
