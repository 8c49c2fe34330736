<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CoreDefault</name>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>放弃</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重试</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>中止</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>忽略</translation>
    </message>
</context>
<context>
    <name>DuplicateForm</name>
    <message>
        <source>Duplicate</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Number of copies:</source>
        <translation>复制数量：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>GLMainWidget</name>
    <message>
        <source>Loading...</source>
        <translation>加载中...</translation>
    </message>
    <message>
        <source>Prepare Slicing...</source>
        <translation>准备切片...</translation>
    </message>
    <message>
        <source>Slicing Models...</source>
        <translation>正在切片模型...</translation>
    </message>
    <message>
        <source>Postprocessing...</source>
        <translation>后处理中...</translation>
    </message>
    <message>
        <source>Print File Save Completed</source>
        <translation>打印文件保存完成</translation>
    </message>
    <message>
        <source>Stopping Slicing...</source>
        <translation>正在停止切片...</translation>
    </message>
    <message>
        <source>Loading Models...</source>
        <translation>正在加载模型...</translation>
    </message>
    <message>
        <source>Load Completed</source>
        <translation>加载完成</translation>
    </message>
    <message>
        <source>Exporting Model...</source>
        <translation>正在导出模型...</translation>
    </message>
    <message>
        <source>Model Export Completed</source>
        <translation>模型导出完成</translation>
    </message>
    <message>
        <source>Model Export Failed</source>
        <translation>模型导出失败</translation>
    </message>
    <message>
        <source>Saving Project...</source>
        <translation>正在保存项目...</translation>
    </message>
    <message>
        <source>Project Save Completed</source>
        <translation>项目保存完成</translation>
    </message>
    <message>
        <source>Project Save Failed</source>
        <translation>项目保存失败</translation>
    </message>
    <message>
        <source>Copying Models...</source>
        <translation>正在复制模型...</translation>
    </message>
    <message>
        <source>Models Copy Completed</source>
        <translation>模型复制完成</translation>
    </message>
    <message>
        <source>Splitting Models...</source>
        <translation>正在拆分模型...</translation>
    </message>
    <message>
        <source>Split Completed</source>
        <translation>拆分完成</translation>
    </message>
    <message>
        <source>Centering Models...</source>
        <translation>正在居中模型...</translation>
    </message>
    <message>
        <source>Center Completed</source>
        <translation>居中完成</translation>
    </message>
    <message>
        <source>Saving Print File...</source>
        <translation>正在保存打印文件...</translation>
    </message>
    <message>
        <source>Print File Save Failed</source>
        <translation>打印文件保存失败</translation>
    </message>
    <message>
        <source>Cutting Models...</source>
        <translation>正在切割模型...</translation>
    </message>
    <message>
        <source>Model Cut Completed</source>
        <translation>模型切割完成</translation>
    </message>
    <message>
        <source>Repairing Models...</source>
        <translation>正在修复模型...</translation>
    </message>
    <message>
        <source>Model Repair Completed</source>
        <translation>模型修复完成</translation>
    </message>
    <message>
        <source>Merging Models...</source>
        <translation>正在合并模型...</translation>
    </message>
    <message>
        <source>Models Merge Completed</source>
        <translation>模型合并完成</translation>
    </message>
    <message>
        <source>Generating Supports...</source>
        <translation>正在生成支撑...</translation>
    </message>
    <message>
        <source>Generate Supports Failed</source>
        <translation>生成支撑失败</translation>
    </message>
    <message>
        <source>Generate Supports Completed</source>
        <translation>生成支撑完成</translation>
    </message>
    <message>
        <source>Mirroring Models...</source>
        <translation>正在镜像模型...</translation>
    </message>
    <message>
        <source>Models Mirror Completed</source>
        <translation>模型镜像完成</translation>
    </message>
    <message>
        <source>Graphics Modeling...</source>
        <translation>正在图形建模...</translation>
    </message>
    <message>
        <source>Graphics Modeling Completed</source>
        <translation>图形建模完成</translation>
    </message>
    <message>
        <source>Graphics Modeling Failed</source>
        <translation>图形建模失败</translation>
    </message>
    <message>
        <source>Slice Completed, Saving Print File...</source>
        <translation>切片完成，正在保存打印文件...</translation>
    </message>
    <message>
        <source>The support templates are missing, so no pillar can be added.</source>
        <translation>缺少支撑模板，无法添加支撑柱。</translation>
    </message>
    <message>
        <source>This pillar cannot be built. Check that the pillar diameter is greater than zero and that the model is not scaled to nothing along an axis.</source>
        <translation>无法生成此支撑柱。请确认支撑柱直径大于零，并且模型在任何轴向上的缩放都不为零。</translation>
    </message>
</context>
<context>
    <name>GcodeParser</name>
    <message>
        <source>Quorvel</source>
        <translation>Quorvel</translation>
    </message>
    <message>
        <source>Memory not enough!</source>
        <translation>内存不足！</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>The platform is empty, please add model!</source>
        <translation>平台为空，请添加模型！</translation>
    </message>
    <message>
        <source>Please select at least one model!</source>
        <translation>请至少选择一个模型！</translation>
    </message>
    <message>
        <source>MainWindow</source>
        <translation>主窗口</translation>
    </message>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>Preference</source>
        <translation>偏好设置</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>New</source>
        <translation>新建</translation>
    </message>
    <message>
        <source>New Project</source>
        <translation>新建项目</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <translation>Ctrl+N</translation>
    </message>
    <message>
        <source>Slice</source>
        <translation>切片</translation>
    </message>
    <message>
        <source>Slice Start</source>
        <translation>开始切片</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>打印机</translation>
    </message>
    <message>
        <source>Printer Manager</source>
        <translation>打印机管理</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>移动</translation>
    </message>
    <message>
        <source>Model Move</source>
        <translation>移动模型</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>旋转</translation>
    </message>
    <message>
        <source>Model Rotate</source>
        <translation>旋转模型</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>缩放</translation>
    </message>
    <message>
        <source>Model Scale</source>
        <translation>缩放模型</translation>
    </message>
    <message>
        <source>Layer Process</source>
        <translation>分层处理</translation>
    </message>
    <message>
        <source>Create Word Model</source>
        <translation>创建文字模型</translation>
    </message>
    <message>
        <source>Import Model</source>
        <translation>导入模型</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>预览</translation>
    </message>
    <message>
        <source>Printing Preview</source>
        <translation>打印预览</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Save Gcode File</source>
        <translation>保存打印文件</translation>
    </message>
    <message>
        <source>Material</source>
        <translation>材料</translation>
    </message>
    <message>
        <source>Auto Ungroup</source>
        <translation>自动拆分</translation>
    </message>
    <message>
        <source>General</source>
        <translation>常规</translation>
    </message>
    <message>
        <source>General Setting</source>
        <translation>常规设置</translation>
    </message>
    <message>
        <source>Add Grid</source>
        <translation>添加网格</translation>
    </message>
    <message>
        <source>Delete Step</source>
        <translation>删除台阶</translation>
    </message>
    <message>
        <source>Add Step</source>
        <translation>添加台阶</translation>
    </message>
    <message>
        <source>Delete Grid</source>
        <translation>删除网格</translation>
    </message>
    <message>
        <source>Export Dxf</source>
        <translation>导出 Dxf</translation>
    </message>
    <message>
        <source>Calculation Glue</source>
        <translation>计算胶量</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>支撑</translation>
    </message>
    <message>
        <source>Import LCP file</source>
        <translation>导入 LCP 文件</translation>
    </message>
    <message>
        <source>action_import_view_file</source>
        <translation>导入 LCP 文件</translation>
    </message>
    <message>
        <source>Check for updates</source>
        <translation>检查更新</translation>
    </message>
    <message>
        <source>Export STL file</source>
        <translation>导出 STL 文件</translation>
    </message>
    <message>
        <source>Free cut</source>
        <translation>自由切割</translation>
    </message>
    <message>
        <source>Orthogonal view</source>
        <translation>正交视图</translation>
    </message>
    <message>
        <source>Perspective view</source>
        <translation>透视视图</translation>
    </message>
    <message>
        <source>Max fit</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>Model list</source>
        <translation>模型列表</translation>
    </message>
    <message>
        <source>Print Setup</source>
        <translation>打印设置</translation>
    </message>
    <message>
        <source>Cut the selected model</source>
        <translation>切割所选模型</translation>
    </message>
    <message>
        <source>Maxfit</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>The selection cannot be fitted to the printer.</source>
        <translation>所选模型无法适配到打印机。</translation>
    </message>
    <message>
        <source>Open Model Fine</source>
        <translation>打开模型文件</translation>
    </message>
    <message>
        <source>All supported format (*.stl *.obj)</source>
        <translation>所有支持的格式 (*.stl *.obj)</translation>
    </message>
    <message>
        <source>StereoLithography (*.stl)</source>
        <translation>STL 模型 (*.stl)</translation>
    </message>
    <message>
        <source>Wavefront OBJ (*.obj)</source>
        <translation>Wavefront OBJ 模型 (*.obj)</translation>
    </message>
    <message>
        <source>Faile to open the file.</source>
        <translation>无法打开文件。</translation>
    </message>
    <message>
        <source>Make sure the file is not read-protected or currently in use.</source>
        <translation>请确认文件没有读保护，也没有被占用。</translation>
    </message>
    <message>
        <source>Make sure the disk is not read-protected and that the file is not currently in use.</source>
        <translation>请确认磁盘没有读保护，且文件当前未被占用。</translation>
    </message>
    <message>
        <source>Cannot open model files: Access is denied.</source>
        <translation>无法打开模型文件：访问被拒绝。</translation>
    </message>
    <message>
        <source>Cannot open part of model files: Access is denied.</source>
        <translation>无法打开部分模型文件：访问被拒绝。</translation>
    </message>
    <message>
        <source>Please select model to export!</source>
        <translation>请选择要导出的模型！</translation>
    </message>
    <message>
        <source>Export </source>
        <translation>导出 </translation>
    </message>
    <message>
        <source>Binary STL (*.stl)</source>
        <translation>二进制 STL (*.stl)</translation>
    </message>
    <message>
        <source>Ascii STL (*.stl)</source>
        <translation>文本 STL (*.stl)</translation>
    </message>
    <message>
        <source>File extension is not .stl or .obj!</source>
        <translation>文件扩展名不是 .stl 或 .obj！</translation>
    </message>
    <message>
        <source>File name is empty, please type more!</source>
        <translation>文件名为空，请输入文件名！</translation>
    </message>
    <message>
        <source>File name is empty before .%1, please type more!</source>
        <translation>.%1 前的文件名为空，请输入文件名！</translation>
    </message>
    <message>
        <source>Cannot export model file: Access is denied.</source>
        <translation>无法导出模型文件：访问被拒绝。</translation>
    </message>
    <message>
        <source>Make sure the disk is not full or write-protected and that the file is not currently in use.</source>
        <translation>请确认磁盘未满、未被写保护，且文件当前未被占用。</translation>
    </message>
    <message>
        <source>Select the model to delete!</source>
        <translation>请选择要删除的模型！</translation>
    </message>
    <message>
        <source>Delete the selected model?</source>
        <translation>删除所选模型吗？</translation>
    </message>
    <message>
        <source>Model out of range, please put &apos;red&apos; model in the printer!</source>
        <translation>模型超出范围，请将“红色”模型放入打印机内！</translation>
    </message>
    <message>
        <source>While print sequence is One At A Time . All model need to set in the same extruder</source>
        <translation>打印顺序为逐个打印时，所有模型需要设置为同一个挤出头</translation>
    </message>
    <message>
        <source>Print file not exists!</source>
        <translation>打印文件不存在！</translation>
    </message>
    <message>
        <source>Cannot open print file: Access is denied.</source>
        <translation>无法打开打印文件：拒绝访问。</translation>
    </message>
    <message>
        <source>Export Print File</source>
        <translation>导出打印文件</translation>
    </message>
    <message>
        <source>GCode File (*.lcp)</source>
        <translation>GCode 文件 (*.lcp)</translation>
    </message>
    <message>
        <source>File extension is not .lcp !</source>
        <translation>文件扩展名不是 .lcp！</translation>
    </message>
    <message>
        <source>Cannot save file: Access is denied.</source>
        <translation>无法保存文件：拒绝访问。</translation>
    </message>
    <message>
        <source>Make sure the disk is not write-protected and that the file is not currently in use.</source>
        <translation>请确认磁盘没有写保护，并且文件当前未被使用。</translation>
    </message>
    <message>
        <source> is exported failed</source>
        <translation> 导出失败</translation>
    </message>
    <message>
        <source>The plate images could not be added to %1.</source>
        <translation>无法将平台图像添加到 %1。</translation>
    </message>
    <message>
        <source>Slice the models again to make new plate images.</source>
        <translation>请重新切片模型以生成新的平台图像。</translation>
    </message>
    <message>
        <source> is exported successfully</source>
        <translation> 导出成功</translation>
    </message>
    <message>
        <source>Open VIEW File</source>
        <translation>打开打印文件</translation>
    </message>
    <message>
        <source>StereoLithography (*.lcp)</source>
        <translation>光固化打印文件 (*.lcp)</translation>
    </message>
</context>
<context>
    <name>ModelAutoSupportTask</name>
    <message>
        <source>The pillar size must be greater than zero.</source>
        <translation>支撑柱尺寸必须大于零。</translation>
    </message>
    <message>
        <source>The model list is damaged.</source>
        <translation>模型列表已损坏。</translation>
    </message>
    <message>
        <source>A selected model has been scaled to nothing along an axis, so supports cannot be placed under it.</source>
        <translation>所选模型在某一轴向上被缩放为零，无法在其下方添加支撑。</translation>
    </message>
    <message>
        <source>The pillar size is too small for the models on the platform.</source>
        <translation>支撑柱尺寸对于平台上的模型过小。</translation>
    </message>
    <message>
        <source>The scene is not available.</source>
        <translation>场景不可用。</translation>
    </message>
    <message>
        <source>Another job is running. Please wait until it has finished.</source>
        <translation>另一个任务正在运行，请等待其完成。</translation>
    </message>
</context>
<context>
    <name>ModelCuttingThread</name>
    <message>
        <source>The cutting function will clear the manual supports, do you want to continue?</source>
        <translation>切割功能将清除手动支撑，是否继续？</translation>
    </message>
</context>
<context>
    <name>ModelExportThread</name>
    <message>
        <source>Cannot find selected model.</source>
        <translation>找不到所选模型。</translation>
    </message>
    <message>
        <source>Model mesh is empty.</source>
        <translation>模型网格为空。</translation>
    </message>
    <message>
        <source>Cannot export model file: Access is denied.</source>
        <translation>无法导出模型文件：访问被拒绝。</translation>
    </message>
    <message>
        <source>Make sure the disk is not full or write-protected and that the file is not currently in use.</source>
        <translation>请确认磁盘未满、未被写保护，且文件当前未被占用。</translation>
    </message>
</context>
<context>
    <name>ModelInfoWidget</name>
    <message>
        <source>Form</source>
        <translation>表单</translation>
    </message>
    <message>
        <source>Model Cut</source>
        <translation>模型切割</translation>
    </message>
    <message>
        <source>X:</source>
        <translation>X：</translation>
    </message>
    <message>
        <source> mm</source>
        <translation> mm</translation>
    </message>
    <message>
        <source>Y:</source>
        <translation>Y：</translation>
    </message>
    <message>
        <source>Z:</source>
        <translation>Z：</translation>
    </message>
    <message>
        <source>Start Cut</source>
        <translation>开始切割</translation>
    </message>
</context>
<context>
    <name>ModelPositionWidget</name>
    <message>
        <source>Form</source>
        <translation>表单</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>位置</translation>
    </message>
    <message>
        <source>X:</source>
        <translation>X：</translation>
    </message>
    <message>
        <source>Y:</source>
        <translation>Y：</translation>
    </message>
    <message>
        <source>Z:</source>
        <translation>Z：</translation>
    </message>
    <message>
        <source> mm</source>
        <translation> mm</translation>
    </message>
    <message>
        <source>Make Center</source>
        <translation>居中</translation>
    </message>
    <message>
        <source>On Platform</source>
        <translation>放到平台</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
</context>
<context>
    <name>ModelRender</name>
    <message>
        <source>File &quot;%1&quot; is invalid, please select another!</source>
        <translation>文件“%1”无效，请选择其他文件！</translation>
    </message>
    <message>
        <source>Model&apos;s size too small and maybe in inches measurement, do you want to scale to millimeters?</source>
        <translation>模型尺寸过小，可能使用英寸为单位，是否缩放为毫米？</translation>
    </message>
    <message>
        <source>Model&apos;s size exceeds the printer&apos;s maximum build volume, apply auto-scale?</source>
        <translation>模型尺寸超出打印机的最大成型体积，是否自动缩放？</translation>
    </message>
</context>
<context>
    <name>ModelRotateWidget</name>
    <message>
        <source>Form</source>
        <translation>表单</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>旋转</translation>
    </message>
    <message>
        <source>X axis:</source>
        <translation>X 轴：</translation>
    </message>
    <message>
        <source> °</source>
        <translation> °</translation>
    </message>
    <message>
        <source>Y axis:</source>
        <translation>Y 轴：</translation>
    </message>
    <message>
        <source>Z axis:</source>
        <translation>Z 轴：</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
</context>
<context>
    <name>ModelSizeWidget</name>
    <message>
        <source>Form</source>
        <translation>表单</translation>
    </message>
    <message>
        <source>Dimension</source>
        <translation>尺寸</translation>
    </message>
    <message>
        <source>Width(X):</source>
        <translation>宽度(X)：</translation>
    </message>
    <message>
        <source> mm</source>
        <translation> mm</translation>
    </message>
    <message>
        <source> %</source>
        <translation> %</translation>
    </message>
    <message>
        <source>Depth(Y):</source>
        <translation>深度(Y)：</translation>
    </message>
    <message>
        <source>Height(Z):</source>
        <translation>高度(Z)：</translation>
    </message>
    <message>
        <source>Uniform Scaling:</source>
        <translation>等比缩放：</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
</context>
<context>
    <name>ModelSliceThread</name>
    <message>
        <source>Cannot remove the old plate images.</source>
        <translation>无法删除旧的平台图像。</translation>
    </message>
    <message>
        <source>Make sure the disk is not write-protected and that the file is not currently in use.</source>
        <translation>请确认磁盘未被写保护，且文件当前未被占用。</translation>
    </message>
    <message>
        <source>Cannot save the plate images.</source>
        <translation>无法保存平台图像。</translation>
    </message>
</context>
<context>
    <name>ModelSlicer</name>
    <message>
        <source>Model&apos;s size exceeds the maximum build volume, please resize models.</source>
        <translation>模型尺寸超出最大成型体积，请调整模型大小。</translation>
    </message>
    <message>
        <source>Model&apos;s height is smaller than &apos;First Layer Height&apos;, please check slice settings.</source>
        <translation>模型高度小于“首层高度”，请检查切片设置。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not on platform and has no support, do you want to add support settings and slice again?</source>
        <translation>“%1”不在平台上且没有支撑，是否添加支撑设置后重新切片？</translation>
    </message>
    <message>
        <source>&quot;%1&quot; and other %2 models are not on platform and have no support, do you want to add support settings and slice again?</source>
        <translation>“%1”及其他 %2 个模型不在平台上且没有支撑，是否添加支撑设置后重新切片？</translation>
    </message>
    <message>
        <source>Cannot write print file: Access is denied.</source>
        <translation>无法写入打印文件：访问被拒绝。</translation>
    </message>
    <message>
        <source>Make sure the disk is not write-protected and that the file is not currently in use.</source>
        <translation>请确认磁盘未被写保护，且文件当前未被占用。</translation>
    </message>
    <message>
        <source>Layer height and first layer height must be greater than zero, please check slice settings.</source>
        <translation>层高和首层高度必须大于零，请检查切片设置。</translation>
    </message>
    <message>
        <source>No layer of the models has anything to print, please check that the models are closed and not thinner than a line.</source>
        <translation>模型的所有层都没有可打印的内容，请检查模型是否封闭且不比一条线更细。</translation>
    </message>
</context>
<context>
    <name>ModelSupportWidget</name>
    <message>
        <source>Support Structure</source>
        <translation>支撑结构</translation>
    </message>
    <message>
        <source>Clear Supports</source>
        <translation>清除支撑</translation>
    </message>
    <message>
        <source>Auto Supports</source>
        <translation>自动支撑</translation>
    </message>
    <message>
        <source>Create Auto Supports</source>
        <translation>生成自动支撑</translation>
    </message>
    <message>
        <source>Support Density:</source>
        <translation>支撑密度：</translation>
    </message>
    <message>
        <source>Touch Platform Only</source>
        <translation>仅接触平台</translation>
    </message>
    <message>
        <source> %</source>
        <translation> %</translation>
    </message>
    <message>
        <source>Ascending model</source>
        <translation>抬升模型</translation>
    </message>
    <message>
        <source>Auto generate sled</source>
        <translation>自动生成底座</translation>
    </message>
    <message>
        <source>Supports</source>
        <translation>支撑</translation>
    </message>
    <message>
        <source>Branch Length:</source>
        <translation>分支长度：</translation>
    </message>
    <message>
        <source>Contact Depth:</source>
        <translation>接触深度：</translation>
    </message>
    <message>
        <source>Overhang Angle:</source>
        <translation>悬垂角度：</translation>
    </message>
    <message>
        <source> mm</source>
        <translation> 毫米</translation>
    </message>
    <message>
        <source> Deg</source>
        <translation> 度</translation>
    </message>
    <message>
        <source>Diameter:</source>
        <translation>直径：</translation>
    </message>
    <message>
        <source>Manual Supports</source>
        <translation>手动支撑</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Display overhang</source>
        <translation>显示悬垂</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Cannot save file: Access is denied.</source>
        <translation>无法保存文件：拒绝访问。</translation>
    </message>
    <message>
        <source>Make sure the disk is not full or write-protected and that the file is not currently in use.</source>
        <translation>请确认磁盘未满、未被写保护，且文件当前未被占用。</translation>
    </message>
</context>
<context>
    <name>ModelVBOLoadThread</name>
    <message>
        <source>File not exist.</source>
        <translation>文件不存在。</translation>
    </message>
    <message>
        <source>Please close window, and press slice button on the toolbar, generate print file.</source>
        <translation>请关闭窗口，并点击工具栏上的切片按钮生成打印文件。</translation>
    </message>
    <message>
        <source>Cannot open print file: Access is denied.</source>
        <translation>无法打开打印文件：访问被拒绝。</translation>
    </message>
    <message>
        <source>Make sure the disk is not read-protected and that the file is not currently in use.</source>
        <translation>请确认磁盘未被读保护，并且文件当前未被占用。</translation>
    </message>
    <message>
        <source>Invalid print file!</source>
        <translation>无效的打印文件！</translation>
    </message>
    <message>
        <source>The build plate in the print file (%1 x %2 x %3 mm) is not one a printer can have.</source>
        <translation>打印文件中的打印平台（%1 x %2 x %3 毫米）不是打印机可能具有的尺寸。</translation>
    </message>
    <message>
        <source>The preview shows the current printer&apos;s plate.</source>
        <translation>预览显示当前打印机的打印平台。</translation>
    </message>
</context>
<context>
    <name>Modellistwidget</name>
    <message>
        <source>Form</source>
        <translation>表单</translation>
    </message>
    <message>
        <source>Models List</source>
        <translation>模型列表</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
</context>
<context>
    <name>PillarSupportelement</name>
    <message>
        <source>The support templates &quot;support.STL&quot; and &quot;support_top.STL&quot; are missing or damaged. Supports cannot be built.</source>
        <translation>支撑模板“support.STL”和“support_top.STL”缺失或已损坏，无法生成支撑。</translation>
    </message>
</context>
<context>
    <name>PrintPreviewForm</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Only Current Layer</source>
        <translation>仅当前层</translation>
    </message>
    <message>
        <source>Show Retraction</source>
        <translation>显示回抽</translation>
    </message>
    <message>
        <source>Show Travel Move</source>
        <translation>显示空程移动</translation>
    </message>
    <message>
        <source>Extruder Color</source>
        <translation>挤出头颜色</translation>
    </message>
    <message>
        <source>Structure</source>
        <translation>结构</translation>
    </message>
    <message>
        <source>Print Preview</source>
        <translation>打印预览</translation>
    </message>
    <message>
        <source>File not exist.</source>
        <translation>文件不存在。</translation>
    </message>
    <message>
        <source>Please close window, and press slice button on the toolbar, generate print file!</source>
        <translation>请关闭窗口，并点击工具栏上的切片按钮生成打印文件！</translation>
    </message>
    <message>
        <source>Cannot open print file: Access is denied.</source>
        <translation>无法打开打印文件：访问被拒绝。</translation>
    </message>
    <message>
        <source>Make sure the disk is not read-protected and that the file is not currently in use.</source>
        <translation>请确认磁盘未被读保护，并且文件当前未被占用。</translation>
    </message>
</context>
<context>
    <name>QOpenGLWidget</name>
    <message>
        <source>Left Button</source>
        <translation>左键</translation>
    </message>
    <message>
        <source>Middle Button</source>
        <translation>中键</translation>
    </message>
    <message>
        <source>Right Button</source>
        <translation>右键</translation>
    </message>
    <message>
        <source>Time: </source>
        <translation>时间：</translation>
    </message>
    <message>
        <source>Left Filament: </source>
        <translation>左耗材：</translation>
    </message>
    <message>
        <source>Filament: </source>
        <translation>耗材：</translation>
    </message>
    <message>
        <source>Right Filament: </source>
        <translation>右耗材：</translation>
    </message>
    <message>
        <source>Estimated Price: </source>
        <translation>预计价格：</translation>
    </message>
    <message>
        <source>at least %1</source>
        <translation>至少 %1</translation>
    </message>
    <message>
        <source>Preparing Slice Preview...</source>
        <translation>正在准备切片预览...</translation>
    </message>
    <message>
        <source>Shortcuts</source>
        <translation>快捷键</translation>
    </message>
    <message>
        <source>Rotate View:</source>
        <translation>旋转视图：</translation>
    </message>
    <message>
        <source>Pan View:</source>
        <translation>平移视图：</translation>
    </message>
    <message>
        <source>Zoom View:</source>
        <translation>缩放视图：</translation>
    </message>
    <message>
        <source>Quorvel</source>
        <translation>Quorvel</translation>
    </message>
    <message>
        <source>Memory not enough!</source>
        <translation>内存不足！</translation>
    </message>
    <message>
        <source>Preparing Print Preview...</source>
        <translation>正在准备打印预览...</translation>
    </message>
    <message>
        <source>Zoom View: Wheel</source>
        <translation>缩放视图：滚轮</translation>
    </message>
    <message>
        <source>Drawing the layers... %1%</source>
        <translation>正在绘制图层... %1%</translation>
    </message>
</context>
<context>
    <name>QWidget</name>
    <message>
        <source>The platform is empty, please add model!</source>
        <translation>平台为空，请添加模型！</translation>
    </message>
    <message>
        <source>Please select model to cut!</source>
        <translation>请选择要切割的模型！</translation>
    </message>
</context>
<context>
    <name>SettingExtruderForm</name>
    <message>
        <source>Form</source>
        <translation>表单</translation>
    </message>
    <message>
        <source>Nozzle Size:</source>
        <translation>喷嘴大小：</translation>
    </message>
    <message>
        <source> mm</source>
        <translation> 毫米</translation>
    </message>
    <message>
        <source>Material:</source>
        <translation>材料：</translation>
    </message>
    <message>
        <source>Offset X:</source>
        <translation>X 偏移：</translation>
    </message>
    <message>
        <source>Diameter:</source>
        <translation>直径：</translation>
    </message>
    <message>
        <source>Offset Y:</source>
        <translation>Y 偏移：</translation>
    </message>
    <message>
        <source>Temperature:</source>
        <translation>温度：</translation>
    </message>
    <message>
        <source> ℃</source>
        <translation> ℃</translation>
    </message>
    <message>
        <source>Extruder Start G-code</source>
        <translation>喷头开始 G 代码</translation>
    </message>
    <message>
        <source>Extruder End G-code</source>
        <translation>喷头结束 G 代码</translation>
    </message>
</context>
<context>
    <name>SettingPrinterForm</name>
    <message>
        <source>Dialog</source>
        <translation>打印机设置</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>打印机</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>重命名</translation>
    </message>
    <message>
        <source>Printer Setting</source>
        <translation>打印机设置</translation>
    </message>
    <message>
        <source>X (Width):</source>
        <translation>X（宽度）：</translation>
    </message>
    <message>
        <source> mm</source>
        <translation> 毫米</translation>
    </message>
    <message>
        <source>Y (Depth):</source>
        <translation>Y（深度）：</translation>
    </message>
    <message>
        <source>Z (Height):</source>
        <translation>Z（高度）：</translation>
    </message>
    <message>
        <source>Main Extruder:</source>
        <translation>主喷头：</translation>
    </message>
    <message>
        <source>Heated  Bed:</source>
        <translation>加热床：</translation>
    </message>
    <message>
        <source>Printhead Setting</source>
        <translation>打印头设置</translation>
    </message>
    <message>
        <source>X min:</source>
        <translation>X 最小：</translation>
    </message>
    <message>
        <source>Y min:</source>
        <translation>Y 最小：</translation>
    </message>
    <message>
        <source>X max:</source>
        <translation>X 最大：</translation>
    </message>
    <message>
        <source>Y max:</source>
        <translation>Y 最大：</translation>
    </message>
    <message>
        <source>Gantry Height:</source>
        <translation>龙门高度：</translation>
    </message>
    <message>
        <source>Multi To One:</source>
        <translation>多合一：</translation>
    </message>
    <message>
        <source>Start G-code</source>
        <translation>开始 G 代码</translation>
    </message>
    <message>
        <source>End G-code</source>
        <translation>结束 G 代码</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Delete Extruder</source>
        <translation>删除喷头</translation>
    </message>
    <message>
        <source>Add Extruder</source>
        <translation>添加喷头</translation>
    </message>
    <message>
        <source>This name cannot be used for a printer.</source>
        <translation>此名称不能用作打印机名称。</translation>
    </message>
    <message>
        <source>A printer name names its settings file: it cannot contain &quot;/&quot;, &quot;\&quot; or control characters, and cannot be &quot;.&quot;, &quot;..&quot; or &quot;SysConfig&quot;.</source>
        <translation>打印机名称用作其设置文件的名称：不能包含“/”、“\”或控制字符，也不能是“.”、“..”或“SysConfig”。</translation>
    </message>
    <message>
        <source>Add Printer</source>
        <translation>添加打印机</translation>
    </message>
    <message>
        <source>Please Input Printer Name</source>
        <translation>请输入打印机名称</translation>
    </message>
    <message>
        <source>my printer</source>
        <translation>我的打印机</translation>
    </message>
    <message>
        <source>Please Input New Name</source>
        <translation>请输入新名称</translation>
    </message>
    <message>
        <source>Are you sure you wish to remove printer &quot;%1&quot; ?</source>
        <translation>确定要删除打印机“%1”吗？</translation>
    </message>
    <message>
        <source>This cannot be undone!</source>
        <translation>此操作无法撤销！</translation>
    </message>
    <message>
        <source>Please Input New Extruder Name</source>
        <translation>请输入新喷头名称</translation>
    </message>
    <message>
        <source>Are you sure you wish to remove extruder &quot;%1&quot; ?</source>
        <translation>确定要删除喷头“%1”吗？</translation>
    </message>
    <message>
        <source>This name is too long for a printer.</source>
        <translation>打印机名称过长。</translation>
    </message>
    <message>
        <source>A printer name names its settings file, and the file system takes names of at most %1 letters here (fewer for letters outside the Latin alphabet).</source>
        <translation>打印机名称即其设置文件的名称，此处文件系统允许的名称最多为 %1 个拉丁字母（其他文字的字符数更少）。</translation>
    </message>
</context>
<context>
    <name>SettingsFileProblem</name>
    <message>
        <source>Cannot read the settings file &quot;%1&quot;: %2 Default settings are used instead; the file is left as it is.</source>
        <translation>无法读取设置文件“%1”：%2 将改用默认设置；该文件保持不变。</translation>
    </message>
</context>
<context>
    <name>SettingsFiles</name>
    <message>
        <source>Cannot save file: Access is denied.</source>
        <translation>无法保存文件：拒绝访问。</translation>
    </message>
    <message>
        <source>Make sure the disk is not write-protected and that the file is not currently in use.</source>
        <translation>请确认磁盘未写保护，且文件当前未被占用。</translation>
    </message>
</context>
<context>
    <name>SettingsForm</name>
    <message>
        <source>Form</source>
        <translation>常规设置</translation>
    </message>
    <message>
        <source>GenGeneral</source>
        <translation>常规</translation>
    </message>
    <message>
        <source>Language:(*)</source>
        <translation>语言：(*)</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>中文</translation>
    </message>
</context>
<context>
    <name>SettingsXmlFile</name>
    <message>
        <source>The printer name cannot be used as a file name.</source>
        <translation>打印机名称不能用作文件名。</translation>
    </message>
    <message>
        <source>It is not a regular file.</source>
        <translation>它不是普通文件。</translation>
    </message>
    <message>
        <source>The file is larger than %1 MiB.</source>
        <translation>文件大于 %1 MiB。</translation>
    </message>
    <message>
        <source>The file cannot be opened: %1</source>
        <translation>无法打开文件：%1</translation>
    </message>
    <message>
        <source>The file cannot be read: %1</source>
        <translation>无法读取文件：%1</translation>
    </message>
    <message>
        <source>The file is not a valid settings file: %1 at byte %2.</source>
        <translation>文件不是有效的设置文件：%1（位于第 %2 字节）。</translation>
    </message>
    <message>
        <source>A value in the element &quot;%1&quot; is longer than %2 bytes.</source>
        <translation>元素“%1”中的值超过 %2 字节。</translation>
    </message>
</context>
<context>
    <name>SledBuilder</name>
    <message>
        <source>Another job is running. Please wait until it has finished.</source>
        <translation>另一个任务正在运行，请等待其完成。</translation>
    </message>
</context>
<context>
    <name>SliceGeneratorNew</name>
    <message>
        <source>No printer settings are loaded.</source>
        <translation>未加载打印机设置。</translation>
    </message>
    <message>
        <source>No printer is selected.</source>
        <translation>未选择打印机。</translation>
    </message>
    <message>
        <source>Please choose a printer in the printer settings.</source>
        <translation>请在打印机设置中选择一台打印机。</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; has no extruder.</source>
        <translation>打印机“%1”没有挤出头。</translation>
    </message>
    <message>
        <source>Please add an extruder in the printer settings.</source>
        <translation>请在打印机设置中添加挤出头。</translation>
    </message>
    <message>
        <source>The slice settings are not valid.</source>
        <translation>切片设置无效。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is too small: it must be at least 1 after rounding down to the engine&apos;s units.</source>
        <translation>“%1”过小：按引擎单位向下取整后至少应为 1。</translation>
    </message>
    <message>
        <source>&quot;machine_nozzle_size&quot; and &quot;infill_sparse_density&quot; must be greater than 0.</source>
        <translation>“machine_nozzle_size”和“infill_sparse_density”必须大于 0。</translation>
    </message>
</context>
<context>
    <name>Slicesettingwidget</name>
    <message>
        <source>Form</source>
        <translation>表单</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>打印机</translation>
    </message>
    <message>
        <source>Print Setting</source>
        <translation>打印设置</translation>
    </message>
    <message>
        <source>参数</source>
        <translation>参数</translation>
    </message>
    <message>
        <source>值</source>
        <translation>值</translation>
    </message>
    <message>
        <source>Slice settings</source>
        <translation>切片设置</translation>
    </message>
    <message>
        <source>Layer Height</source>
        <translation>层高</translation>
    </message>
    <message>
        <source>Outer Wall Thickness</source>
        <translation>外壁厚度</translation>
    </message>
    <message>
        <source>Fill rate</source>
        <translation>填充率</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>功率</translation>
    </message>
    <message>
        <source>Outer Wall Power</source>
        <translation>外壁功率</translation>
    </message>
    <message>
        <source>Fill Power</source>
        <translation>填充功率</translation>
    </message>
    <message>
        <source>Initial Layer Speed</source>
        <translation>首层速度</translation>
    </message>
</context>
<context>
    <name>StartUp</name>
    <message>
        <source>When the settings are saved, each of these files is kept beside the new one, with &quot;.unread&quot; added to its name.</source>
        <translation>保存设置时，这些文件都会保留在新文件旁边，文件名后加上“.unread”。</translation>
    </message>
</context>
<context>
    <name>Utility</name>
    <message>
        <source>%1 hours, %2 min, %3 sec</source>
        <translation>%1 小时 %2 分 %3 秒</translation>
    </message>
</context>
<context>
    <name>version</name>
    <message>
        <source>Dialog</source>
        <translation>软件更新</translation>
    </message>
    <message>
        <source>You have a new version that can be updated :</source>
        <translation>有可以更新的新版本：</translation>
    </message>
    <message>
        <source>v3.0.5</source>
        <translation>v3.0.5</translation>
    </message>
    <message>
        <source>update content :</source>
        <translation>更新内容：</translation>
    </message>
    <message>
        <source>Go to download</source>
        <translation>前往下载</translation>
    </message>
    <message>
        <source>No update information is available.</source>
        <translation>没有可用的更新信息。</translation>
    </message>
</context>
</TS>
